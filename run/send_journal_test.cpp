// The send journal's lines, what a later start reads from them, and the roll-over that keeps
// it bounded.
#include "run/send_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

using testing::TempDir;
using State = PastSubmission::State;

// The default UUID of every test entry, in upper case; the case-folding tests feed the same UUID
// in lower case and padded with blanks, and every look-up queries with this spelling.
constexpr const char* kUuid = "5C0FFEE0-1234-4ABC-8DEF-0123456789AB";

// Code and note stay empty, so the formatted line ends after invoice= unless a test sets them.
JournalEntry Entry(const std::string& time, JournalEvent event, const std::string& uuid = kUuid,
                   const std::string& id = "VLM2024000000011") {
  JournalEntry entry;
  entry.time = time;
  entry.event = event;
  // The ID and the invoice number get the same value, so expected lines show ID= and invoice=
  // alike, and a test that passes another id changes both at once.
  entry.subject = {uuid, id, id};
  return entry;
}

// The eighth field is the offset in seconds east of UTC. The seventh field never reaches the text.
// The last case has an offset of 5*3600+45*60+7 = 20707 seconds, which prints as +05:45 because
// the 7 leftover seconds are dropped. A negative offset of -(3*3600+30*60) prints as -03:30.
TEST(JournalTime, WritesTheLocalTimeWithItsOffset) {
  struct Case {
    LocalTime time;
    const char* expected;
  };
  const Case cases[] = {
      {{2021, 3, 10, 14, 5, 9, 7, 3 * 3600}, "2021-03-10T14:05:09+03:00"},
      {{2021, 3, 10, 11, 5, 9, 999, 0}, "2021-03-10T11:05:09+00:00"},
      {{2021, 3, 10, 7, 35, 9, 0, -(3 * 3600 + 30 * 60)}, "2021-03-10T07:35:09-03:30"},
      {{1999, 12, 31, 23, 59, 59, 0, 5 * 3600 + 45 * 60 + 7}, "1999-12-31T23:59:59+05:45"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    EXPECT_EQ(JournalTime(c.time), c.expected);
  }
}

// Each case compares the whole line byte for byte, so any change to field order, separators or
// names breaks these expectations.
TEST(FormatJournalLine, FieldsAreTabSeparatedAndValuesStayOnTheirLine) {
  struct Case {
    const char* name;
    JournalEntry entry;
    std::string expected;
  };
  // A rejection is the one event here that carries code= and note=. The note's Turkish letters
  // show that UTF-8 text passes through unchanged.
  JournalEntry rejected = Entry("2021-03-10T14:05:09+03:00", JournalEvent::kRejected);
  rejected.code = "11103";
  rejected.note = "daha önce gönderilmiş";
  // A TAB and a line break inside the UUID become single spaces, giving "A B C". In the note, CR
  // and LF each become a space (hence two), and DEL (0x7f) counts as a control character too.
  JournalEntry hostile = Entry("2021-03-10T14:05:09+03:00", JournalEvent::kAnswerLost, "A\tB\nC");
  hostile.note = "line one\r\nline two\x7f";
  // The note is 199 'x' bytes plus a two-byte letter, 201 bytes in all. A cut at 200 bytes would
  // split the letter, so the whole letter goes and 199 bytes remain. The time "t" shows that
  // formatting does not check the time's shape.
  JournalEntry long_note = Entry("t", JournalEvent::kOutcomeUnknown);
  long_note.note = std::string(kJournalValueLimit - 1, 'x') + "ş";  // the letter would straddle the limit
  const Case cases[] = {
      {"started", Entry("2021-03-10T14:05:09+03:00", JournalEvent::kSubmissionStarted),
       "2021-03-10T14:05:09+03:00\tsubmission-started\tUUID=5C0FFEE0-1234-4ABC-8DEF-0123456789AB"
       "\tID=VLM2024000000011\tinvoice=VLM2024000000011"},
      {"rejected with code and note", rejected,
       "2021-03-10T14:05:09+03:00\trejected\tUUID=5C0FFEE0-1234-4ABC-8DEF-0123456789AB"
       "\tID=VLM2024000000011\tinvoice=VLM2024000000011\tcode=11103\tnote=daha önce gönderilmiş"},
      {"control characters become spaces", hostile,
       "2021-03-10T14:05:09+03:00\tanswer-lost\tUUID=A B C\tID=VLM2024000000011\tinvoice=VLM2024000000011"
       "\tnote=line one  line two "},
      {"a long value is cut before a letter", long_note,
       "t\toutcome-unknown\tUUID=5C0FFEE0-1234-4ABC-8DEF-0123456789AB\tID=VLM2024000000011"
       "\tinvoice=VLM2024000000011\tnote=" + std::string(kJournalValueLimit - 1, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatJournalLine(c.entry), c.expected);
  }
}

// The round trip checks every field, including code and note, so a field that Format writes but
// Parse drops shows up here.
TEST(ParseJournalLine, ReadsWhatFormatWritesAndSkipsWhatIsNoEntry) {
  JournalEntry full = Entry("2021-03-10T14:05:09+03:00", JournalEvent::kRejected);
  full.code = "11104";
  full.note = "Gecersiz alias";
  // One entry is reused and only its event changes, so every listed event name must parse back to
  // the same enumerator.
  for (JournalEvent event : {JournalEvent::kSubmissionStarted, JournalEvent::kAccepted, JournalEvent::kRejected,
                             JournalEvent::kAnswerLost, JournalEvent::kPdfStored, JournalEvent::kDocumentDeleted,
                             JournalEvent::kRecovered, JournalEvent::kOutcomeUnknown}) {
    full.event = event;
    SCOPED_TRACE(std::string(JournalEventName(event)));
    const std::optional<JournalEntry> parsed = ParseJournalLine(FormatJournalLine(full));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->time, full.time);
    EXPECT_EQ(parsed->event, event);
    EXPECT_EQ(parsed->subject.uuid, full.subject.uuid);
    EXPECT_EQ(parsed->subject.id, full.subject.id);
    EXPECT_EQ(parsed->subject.invoice_number, full.subject.invoice_number);
    EXPECT_EQ(parsed->code, "11104");
    EXPECT_EQ(parsed->note, "Gecersiz alias");
  }

  struct Case {
    const char* line;
    bool entry;
  };
  // The false rows are an empty line, a time alone, a line cut inside its event name, an unknown
  // event and a line without UUID=. The last row puts fields out of order with an unknown
  // field=value among them, and it must still parse.
  const Case cases[] = {
      {"", false},
      {"2021-03-10T14:05:09+03:00", false},
      {"2021-03-10T14:05:09+03:00\tsubmission-sta", false},  // torn by a crash
      {"2021-03-10T14:05:09+03:00\tsent-twice\tUUID=X", false},
      {"2021-03-10T14:05:09+03:00\taccepted\tID=1\tinvoice=1", false},  // no UUID
      {"2021-03-10T14:05:09+03:00\taccepted\tUUID=X", true},
      {"2021-03-10T14:05:09+03:00\taccepted\tinvoice=1\tfuture=yes\tUUID=X", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseJournalLine(c.line).has_value(), c.entry);
  }
}

// The day expected is the local date of the submission the state rests on. It is not the date of
// the latest line: when the answer was lost after midnight, the day stays 2024-05-17.
TEST(PastSubmissionOf, FoldsTheEventsOfOneInvoice) {
  using E = JournalEvent;
  struct Case {
    const char* name;
    std::vector<JournalEntry> entries;
    State state;
    bool finished;
    const char* day;
  };
  // The entries of this UUID must not affect the state of kUuid.
  const std::string other = "00000000-0000-4000-8000-000000000001";
  // Two rows trace the fold in detail. "acceptance is final": after kAccepted, a later start, a
  // refusal and kOutcomeUnknown leave the invoice Accepted on day 17. "disputed stays disputed":
  // the start on the 17th stays open. The refusal on the 18th makes the invoice Disputed, and the
  // later lost answer and refusal on the 19th keep it so, only moving the day.
  const Case cases[] = {
      {"no journal", {}, State::kNone, false, ""},
      {"another invoice only", {Entry("2024-05-17T10:00:00+03:00", E::kAccepted, other)}, State::kNone, false, ""},
      {"killed after the start", {Entry("2024-05-17T23:59:58+03:00", E::kSubmissionStarted)}, State::kUnknown, false,
       "2024-05-17"},
      {"answer lost, not found",
       {Entry("2024-05-17T23:59:58+03:00", E::kSubmissionStarted), Entry("2024-05-18T00:00:30+03:00", E::kAnswerLost),
        Entry("2024-05-18T00:00:31+03:00", E::kOutcomeUnknown)},
       State::kUnknown, false, "2024-05-17"},
      {"rejected", {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:01+03:00", E::kRejected)},
       State::kRejected, false, "2024-05-17"},
      {"rejected, then submitted again and killed",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:01+03:00", E::kRejected),
        Entry("2024-05-19T08:00:00+03:00", E::kSubmissionStarted)},
       State::kUnknown, false, "2024-05-19"},
      {"accepted, PDF not fetched",
       {Entry("2024-05-17T23:59:59+03:00", E::kSubmissionStarted), Entry("2024-05-18T00:00:01+03:00", E::kAccepted)},
       State::kAccepted, false, "2024-05-17"},
      {"acceptance is final",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:01+03:00", E::kAccepted),
        Entry("2024-05-17T10:05:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:05:01+03:00", E::kRejected),
        Entry("2024-05-17T10:05:02+03:00", E::kOutcomeUnknown)},
       State::kAccepted, false, "2024-05-17"},
      {"finished",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:01+03:00", E::kAccepted),
        Entry("2024-05-17T10:00:02+03:00", E::kPdfStored), Entry("2024-05-17T10:00:03+03:00", E::kDocumentDeleted)},
       State::kAccepted, true, "2024-05-17"},
      {"recovered by a later start",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:09+03:00", E::kAnswerLost),
        Entry("2024-05-17T10:00:10+03:00", E::kOutcomeUnknown), Entry("2024-05-18T09:00:00+03:00", E::kRecovered)},
       State::kAccepted, false, "2024-05-17"},
      {"UUID letter case ignored",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, "5c0ffee0-1234-4abc-8def-0123456789ab")},
       State::kUnknown, false, "2024-05-17"},
      // A journal of an earlier version wrote the line breaks around a UUID as blanks.
      {"white space around the UUID ignored",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, "   5C0FFEE0-1234-4ABC-8DEF-0123456789AB   ")},
       State::kUnknown, false, "2024-05-17"},
      {"not found, then submitted again and refused: disputed",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-17T10:00:09+03:00", E::kAnswerLost),
        Entry("2024-05-17T10:00:10+03:00", E::kOutcomeUnknown), Entry("2024-05-18T09:00:00+03:00", E::kNotFound),
        Entry("2024-05-18T09:00:01+03:00", E::kSubmissionStarted), Entry("2024-05-18T09:00:02+03:00", E::kRejected)},
       State::kDisputed, false, "2024-05-18"},
      {"disputed stays disputed",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-18T09:00:01+03:00", E::kSubmissionStarted),
        Entry("2024-05-18T09:00:02+03:00", E::kRejected), Entry("2024-05-19T09:00:01+03:00", E::kSubmissionStarted),
        Entry("2024-05-19T09:00:02+03:00", E::kAnswerLost), Entry("2024-05-19T09:00:03+03:00", E::kRejected)},
       State::kDisputed, false, "2024-05-19"},
      {"disputed, then found",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted), Entry("2024-05-18T09:00:01+03:00", E::kSubmissionStarted),
        Entry("2024-05-18T09:00:02+03:00", E::kRejected), Entry("2024-05-20T09:00:00+03:00", E::kRecovered)},
       State::kAccepted, false, "2024-05-18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The query always uses kUuid, so rows that vary the spelling of the entries' UUID check that
    // the comparison ignores case and surrounding blanks.
    const PastSubmission past = PastSubmissionOf(c.entries, kUuid);
    EXPECT_EQ(past.state, c.state);
    EXPECT_EQ(past.finished, c.finished);
    EXPECT_EQ(past.submission_day, c.day);
  }
}

// Each row asks about kUuid's document ID. An entry counts only under another UUID, and only while
// that invoice's fate is open.
TEST(OpenInvoiceWithSameId, FindsAnotherUuidOfTheNumberWhoseFateIsOpen) {
  using E = JournalEvent;
  const std::string other = "00000000-0000-4000-8000-000000000001";
  const std::string number = "VLM2024000000011";
  struct Case {
    const char* name;
    std::vector<JournalEntry> entries;
    bool open;
  };
  // "its number changed since": the other UUID's last line records ID X1. Its earlier line with
  // the same number no longer counts, so the journal's latest subject decides.
  const Case cases[] = {
      {"no journal", {}, false},
      {"only this UUID", {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted)}, false},
      {"another UUID, open", {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, other)}, true},
      {"another UUID, accepted without its PDF",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, other), Entry("2024-05-17T10:00:01+03:00", E::kAccepted, other)},
       true},
      {"another UUID, finished",
       {Entry("2024-05-17T10:00:00+03:00", E::kAccepted, other), Entry("2024-05-17T10:00:01+03:00", E::kDocumentDeleted, other)},
       false},
      {"another UUID, rejected", {Entry("2024-05-17T10:00:00+03:00", E::kRejected, other)}, false},
      {"another UUID of another number", {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, other, "X1")}, false},
      {"another UUID, its number changed since",
       {Entry("2024-05-17T10:00:00+03:00", E::kSubmissionStarted, other),
        Entry("2024-05-17T10:00:01+03:00", E::kOutcomeUnknown, other, "X1")},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ID is passed with a leading blank and a trailing line break, so a match requires
    // trimming before the comparison.
    const std::optional<PastSubmission> found = OpenInvoiceWithSameId(c.entries, " " + number + "\n", kUuid);
    EXPECT_EQ(found.has_value(), c.open);
    if (found) {
      // The result describes the other invoice, not the one asked about.
      EXPECT_EQ(found->subject.uuid, other);
    }
  }
}

TEST(SendJournal, AppendsLinesAndReadsOldThenCurrent) {
  TempDir dir;
  const SendJournal journal(dir.Path());
  // With no journal file yet, reading yields no entries instead of failing.
  EXPECT_TRUE(journal.Entries().empty());
  journal.Write(Entry("2024-05-17T10:00:00+03:00", JournalEvent::kSubmissionStarted));
  journal.Write(Entry("2024-05-17T10:00:01+03:00", JournalEvent::kAccepted));
  // Each Write appends exactly the formatted line plus a single LF.
  EXPECT_EQ(dir.Read("dazizud-journal.txt"),
            FormatJournalLine(Entry("2024-05-17T10:00:00+03:00", JournalEvent::kSubmissionStarted)) + "\n" +
                FormatJournalLine(Entry("2024-05-17T10:00:01+03:00", JournalEvent::kAccepted)) + "\n");
  // A line torn by a crash is closed before the next one, and skipped when read.
  dir.Write("dazizud-journal.txt", dir.Read("dazizud-journal.txt") + "2024-05-17T10:00:02+03:00\tpdf-st");
  journal.Write(Entry("2024-05-17T10:00:03+03:00", JournalEvent::kDocumentDeleted));
  // The older file ends its line with CRLF, and Entries still reads it. It is read before the
  // current file, so its entry comes first even though it is written last.
  dir.Write("dazizud-journal.old.txt",
            FormatJournalLine(Entry("2024-05-16T09:00:00+03:00", JournalEvent::kRejected)) + "\r\n");
  const std::vector<JournalEntry> entries = journal.Entries();
  // Four entries: one from the older file and three whole lines from the current one. The torn
  // pdf-st fragment is not counted.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].event, JournalEvent::kRejected);
  EXPECT_EQ(entries[1].event, JournalEvent::kSubmissionStarted);
  EXPECT_EQ(entries[2].event, JournalEvent::kAccepted);
  EXPECT_EQ(entries[3].event, JournalEvent::kDocumentDeleted);
}

// The limit is strict. A current file of exactly kJournalRollOverBytes is still appended to, and
// only one byte more triggers the roll-over.
TEST(SendJournal, RollsOverPastOneMebibyteKeepingOneOlderFile) {
  struct Case {
    std::size_t current_bytes;
    bool rolls_over;
  };
  // The zero row writes no current file at all, so the first Write has to create it.
  const Case cases[] = {{0, false}, {kJournalRollOverBytes, false}, {kJournalRollOverBytes + 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current_bytes);
    TempDir dir;
    const SendJournal journal(dir.Path());
    dir.Write("dazizud-journal.old.txt", "oldest\n");
    // The string holds current_bytes - 1 letters plus a line break, so its length is exactly
    // current_bytes.
    const std::string current = c.current_bytes == 0 ? std::string() : std::string(c.current_bytes - 1, 'a') + "\n";
    if (c.current_bytes > 0) dir.Write("dazizud-journal.txt", current);
    const JournalEntry entry = Entry("2024-05-17T10:00:00+03:00", JournalEvent::kSubmissionStarted);
    journal.Write(entry);
    // On roll-over, the full current file replaces the older file's "oldest\n" entirely, and the
    // new line starts a fresh current file. Only one generation is kept.
    if (c.rolls_over) {
      EXPECT_EQ(dir.Read("dazizud-journal.old.txt"), current);
      EXPECT_EQ(dir.Read("dazizud-journal.txt"), FormatJournalLine(entry) + "\n");
    } else {
      EXPECT_EQ(dir.Read("dazizud-journal.old.txt"), "oldest\n");
      EXPECT_EQ(dir.Read("dazizud-journal.txt"), current + FormatJournalLine(entry) + "\n");
    }
  }
}

// A roll-over that cannot move the full journal aside names the file in the way.
TEST(SendJournal, ARollOverBlockedByTheOlderFileNamesIt) {
  TempDir dir;
  // A directory in place of the older file makes the move aside fail. The current file below is
  // one byte over the limit, so the roll-over is attempted.
  dir.MakeDir("dazizud-journal.old.txt");
  dir.Write("dazizud-journal.txt", std::string(kJournalRollOverBytes, 'a') + "\n");
  const SendJournal journal(dir.Path());
  try {
    journal.Write(Entry("2024-05-17T10:00:00+03:00", JournalEvent::kSubmissionStarted));
    ADD_FAILURE() << "written";
  } catch (const FileCreateError& failure) {
    // rfind with position 0 tests for a prefix: the message must start with the older file's
    // quoted path, and may have more text after it.
    EXPECT_EQ(std::string(failure.what()).rfind("Cannot create file \"" + journal.OldFile() + "\".", 0), 0u)
        << failure.what();
  }
}

TEST(SendJournal, WriteFailsWhenTheJournalCannotBeCreated) {
  TempDir dir;
  // A directory named like the journal keeps the file from being opened for appending.
  dir.MakeDir("dazizud-journal.txt");
  EXPECT_ANY_THROW(SendJournal(dir.Path()).Write(Entry("t", JournalEvent::kSubmissionStarted)));
  // The working folder here is a path that nothing has created, so the journal cannot be created
  // inside it.
  EXPECT_ANY_THROW(SendJournal(dir.File("missing")).Write(Entry("t", JournalEvent::kSubmissionStarted)));
}

}  // namespace
}  // namespace dazizud
