// The send journal: one plain-text line per event of a submission, in the working folder, so
// that a later start knows what became of an invoice whose answer was lost, and a support
// person can read what happened. UTF-8, fields separated by TAB:
//
//   <local time yyyy-mm-ddThh:mm:ss+hh:mm> TAB <event> TAB UUID=<uuid> TAB ID=<id>
//   TAB invoice=<number> [TAB code=<error code>] [TAB note=<short text>]
//
// The file dazizud-journal.txt is rolled over to dazizud-journal.old.txt once it passes
// 1 MiB, so the two together stay near 2 MiB. It never holds the password, the session or
// the document's content: only the identifiers, the integrator's error code and short texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/clock.h"

namespace dazizud {

inline constexpr const char* kJournalFileName = "dazizud-journal.txt";
inline constexpr const char* kOldJournalFileName = "dazizud-journal.old.txt";
inline constexpr std::uint64_t kJournalRollOverBytes = 1024 * 1024;
// The longest value (note, code, identifiers) a line keeps, in bytes; a longer one is cut at
// a character boundary.
inline constexpr std::size_t kJournalValueLimit = 200;

enum class JournalEvent {
  kSubmissionStarted,  // on disk before the first byte of the submission leaves
  kAccepted,           // the integrator confirmed the submission
  kRejected,           // the integrator refused it (code= its error code): the next start may submit again
  kAnswerLost,         // the submission went out, its answer did not come back readable
  kPdfStored,          // the PDF of the invoice is in the PDF folder
  kDocumentDeleted,    // the document left the outbox: the invoice is finished
  kRecovered,          // the PDF retrieval found an invoice whose answer had been lost
  kOutcomeUnknown,     // the retrieval did not find it either: the next start looks again first
  kNotFound,           // a look-up: the integrator said clearly that it does not hold the invoice
};

// "submission-started", "accepted", ... as the journal writes them.
std::string_view JournalEventName(JournalEvent event);

// The invoice a line is about.
struct JournalSubject {
  std::string uuid;            // the document's UUID
  std::string id;              // the document's own invoice number
  std::string invoice_number;  // FaturaNo of the receiver file: the PDF's name and search key
};

struct JournalEntry {
  std::string time;  // yyyy-mm-ddThh:mm:ss+hh:mm
  JournalEvent event = JournalEvent::kSubmissionStarted;
  JournalSubject subject;
  std::string code;
  std::string note;
};

// 2021-03-10T14:05:09+03:00 (seconds of an offset that is not whole minutes dropped).
std::string JournalTime(const LocalTime& time);

// The line without its line break. TAB, line breaks and other control characters in a value
// become spaces; values longer than kJournalValueLimit are cut; code= and note= only when
// not empty.
std::string FormatJournalLine(const JournalEntry& entry);

// The entry of one line; nullopt for a line that is not one (empty, torn by a crash, an
// unknown event, no UUID). Fields after the event may come in any order; unknown ones are
// skipped.
std::optional<JournalEntry> ParseJournalLine(std::string_view line);

// What the journal says about one invoice.
struct PastSubmission {
  enum class State {
    kNone,      // never submitted, as far as the journal knows
    kRejected,  // the last submission was refused, and nothing was open before it: submitting
                // again is safe
    kUnknown,   // submitted, and nobody knows whether the integrator took it: looked up first;
                // submitted again only after the integrator said clearly it does not hold it
    kDisputed,  // a submission that followed an open outcome was refused: the integrator may
                // hold the invoice from before, so it is only ever looked up, never submitted
    kAccepted,  // the integrator took it: it is never submitted again
  };
  State state = State::kNone;
  bool finished = false;  // accepted, and the document was deleted afterwards
  // The local day ("yyyy-mm-dd") of the submission the state rests on: where the PDF
  // retrieval starts to search. Empty with State::kNone.
  std::string submission_day;
  // The invoice number and the document's ID the journal last recorded for it.
  JournalSubject subject;
};

// Folds the entries about uuid (compared as UUIDs: white space around them and letter case
// ignored), oldest first. An acceptance is final: no later line makes the invoice unsent
// again. A refusal after an open outcome makes it Disputed, and nothing leads back from
// Disputed to a state that submits: a resubmission loop cannot arise.
PastSubmission PastSubmissionOf(const std::vector<JournalEntry>& entries, std::string_view uuid);

// An invoice of another UUID whose document carried the same ID (white space around it
// ignored) and whose fate is open (Unknown, Disputed, or accepted but its document not
// deleted): the integrator may hold that number already. nullopt when there is none.
std::optional<PastSubmission> OpenInvoiceWithSameId(const std::vector<JournalEntry>& entries, std::string_view id,
                                                    std::string_view uuid);

// The journal of one working folder.
class SendJournal {
 public:
  explicit SendJournal(std::string working_folder);

  std::string File() const;
  std::string OldFile() const;

  // Appends entry's line and flushes it to disk (rolling the file over first when it is past
  // 1 MiB). Raises FileCreateError / InOutError when it cannot.
  void Write(const JournalEntry& entry) const;

  // The entries of the old file, then the current one; none when they do not exist. Raises
  // FileOpenError / InOutError when a journal exists but cannot be read.
  std::vector<JournalEntry> Entries() const;

 private:
  std::string folder_;
};

}  // namespace dazizud
