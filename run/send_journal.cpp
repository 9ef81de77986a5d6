/*
 * Keeps a journal of send events as tab-separated lines in the working folder, with an older
 * rolled-over file beside it, and reads the journal back to judge what became of an invoice. Write
 * formats an entry and appends it durably. Entries reads the old file's lines, then the current
 * file's, and skips lines that do not parse. PastSubmissionOf folds one UUID's lines in order into
 * a state, and OpenInvoiceWithSameId does the same for every other UUID that carried a number.
 */
#include "run/send_journal.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/durable_append.h"
#include "platform/file_kind.h"
#include "platform/path_join.h"
#include "platform/read_only_file.h"
#include "text/invoice_identity.h"

namespace dazizud {

namespace {

// ParseJournalLine drops any line whose event name is not listed here, so renaming an entry hides
// every earlier line of that event.
constexpr std::array<std::pair<JournalEvent, std::string_view>, 9> kEventNames = {{
    {JournalEvent::kSubmissionStarted, "submission-started"},
    {JournalEvent::kAccepted, "accepted"},
    {JournalEvent::kRejected, "rejected"},
    {JournalEvent::kAnswerLost, "answer-lost"},
    {JournalEvent::kPdfStored, "pdf-stored"},
    {JournalEvent::kDocumentDeleted, "document-deleted"},
    {JournalEvent::kRecovered, "recovered"},
    {JournalEvent::kOutcomeUnknown, "outcome-unknown"},
    {JournalEvent::kNotFound, "not-found"},
}};

// A value on one line of its own field: no TAB, no line break, no other control character,
// and not longer than the limit (cut before a UTF-8 continuation byte never splits a letter).
std::string FieldValue(std::string_view value) {
  std::string out;
  out.reserve(std::min(value.size(), kJournalValueLimit));
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    // Control bytes and DEL become spaces, so a value can never split a field at a TAB or end the
    // line.
    out += (byte < 0x20 || byte == 0x7F) ? ' ' : c;
  }
  if (out.size() > kJournalValueLimit) {
    // Steps back from the limit while the byte there is a UTF-8 continuation byte; when the limit
    // falls on the second byte of a two-byte letter, the whole letter is dropped.
    std::size_t cut = kJournalValueLimit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  return out;
}

bool IsDay(std::string_view text) {
  // Only the shape NNNN-NN-NN of the first ten characters is checked, not the month or day ranges;
  // whatever follows is ignored.
  if (text.size() < 10) return false;
  for (std::size_t i = 0; i < 10; ++i) {
    const bool dash = i == 4 || i == 7;
    if (dash ? text[i] != '-' : (text[i] < '0' || text[i] > '9')) return false;
  }
  return true;
}

// Empty for a time of any other shape; Fold later fills an empty day from a following line where
// it can.
std::string DayOf(const std::string& time) { return IsDay(time) ? time.substr(0, 10) : std::string(); }

void ReadEntries(const std::string& path, std::vector<JournalEntry>& entries) {
  // A missing journal file yields no entries, not an error.
  if (!IsRegularFile(path)) return;
  ReadOnlyFile file(path);
  const std::string text = file.ReadRest();
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    // Lines ending in CRLF parse like lines ending in LF.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (std::optional<JournalEntry> entry = ParseJournalLine(line)) entries.push_back(std::move(*entry));
    start = end + 1;
  }
}

}  // namespace

std::string_view JournalEventName(JournalEvent event) {
  for (const auto& [known, name] : kEventNames) {
    if (known == event) return name;
  }
  return "unknown";
}

std::string JournalTime(const LocalTime& time) {
  // The sign is written apart from the absolute offset: -16200 seconds gives 270 minutes and
  // "-04:30", while 10800 gives "+03:00".
  const long offset_minutes = std::labs(time.utc_offset_seconds) / 60;
  char text[64];
  const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", time.year,
                                   time.month, time.day, time.hour, time.minute, time.second,
                                   time.utc_offset_seconds < 0 ? '-' : '+', offset_minutes / 60, offset_minutes % 60);
  return std::string(text, static_cast<std::size_t>(length));
}

std::string FormatJournalLine(const JournalEntry& entry) {
  std::string line = FieldValue(entry.time);
  line += '\t';
  line += JournalEventName(entry.event);
  // UUID, ID and invoice are always written, even when empty; code and note only when they hold
  // text.
  line += "\tUUID=" + FieldValue(entry.subject.uuid);
  line += "\tID=" + FieldValue(entry.subject.id);
  line += "\tinvoice=" + FieldValue(entry.subject.invoice_number);
  if (!entry.code.empty()) line += "\tcode=" + FieldValue(entry.code);
  if (!entry.note.empty()) line += "\tnote=" + FieldValue(entry.note);
  return line;
}

std::optional<JournalEntry> ParseJournalLine(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    // Empty fields are kept, so a line without any TAB yields one field and is rejected below.
    fields.push_back(line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
    if (tab == std::string_view::npos) break;
    start = tab + 1;
  }
  if (fields.size() < 3) return std::nullopt;
  JournalEntry entry;
  entry.time = std::string(fields[0]);
  bool known = false;
  for (const auto& [event, name] : kEventNames) {
    if (fields[1] == name) {
      entry.event = event;
      known = true;
    }
  }
  if (!known) return std::nullopt;
  bool has_uuid = false;
  for (std::size_t i = 2; i < fields.size(); ++i) {
    const std::string_view field = fields[i];
    const std::size_t equals = field.find('=');
    // Fields may come in any order. One without "=" or with an unknown key is skipped, a repeated
    // key keeps its last value, and the value runs from the first "=", so it may itself hold "=".
    if (equals == std::string_view::npos) continue;
    const std::string_view key = field.substr(0, equals);
    std::string value(field.substr(equals + 1));
    if (key == "UUID") {
      entry.subject.uuid = std::move(value);
      has_uuid = true;
    } else if (key == "ID") {
      entry.subject.id = std::move(value);
    } else if (key == "invoice") {
      entry.subject.invoice_number = std::move(value);
    } else if (key == "code") {
      entry.code = std::move(value);
    } else if (key == "note") {
      entry.note = std::move(value);
    }
  }
  // Lines are grouped by UUID, so a line without a UUID field is dropped; an empty "UUID=" still
  // counts as present.
  if (!has_uuid) return std::nullopt;
  return entry;
}

namespace {

// One line's step in the life of an invoice.
void Fold(PastSubmission& past, bool& follows_open, const JournalEntry& entry) {
  using State = PastSubmission::State;
  // Both flags describe the state before this line, which keeps acceptance sticky: a later start,
  // loss or rejection leaves an accepted invoice accepted.
  const bool accepted = past.state == State::kAccepted;
  const bool open = past.state == State::kUnknown || past.state == State::kDisputed;
  past.subject = entry.subject;
  switch (entry.event) {
    case JournalEvent::kSubmissionStarted:
      if (accepted) break;
      // A new submission records whether the previous one's fate was still open, and takes this
      // line's day as the day to search around.
      follows_open = open;
      past.state = State::kUnknown;
      past.submission_day = DayOf(entry.time);
      break;
    case JournalEvent::kAnswerLost:
    case JournalEvent::kOutcomeUnknown:
      if (accepted || past.state == State::kDisputed) break;
      past.state = State::kUnknown;
      if (past.submission_day.empty()) past.submission_day = DayOf(entry.time);
      break;
    case JournalEvent::kRejected:
      if (accepted) break;
      // A rejection after an open submission cannot prove the first one never arrived: started,
      // answer-lost, started, rejected gives kDisputed, while started, rejected gives kRejected.
      past.state = (follows_open || past.state == State::kDisputed) ? State::kDisputed : State::kRejected;
      break;
    case JournalEvent::kNotFound:
      break;  // a look-up's answer: it changes nothing the journal must remember
    case JournalEvent::kAccepted:
    case JournalEvent::kRecovered:
    case JournalEvent::kPdfStored:
      // Each of these means the integrator holds the invoice; a day already known is kept.
      past.state = State::kAccepted;
      if (past.submission_day.empty()) past.submission_day = DayOf(entry.time);
      break;
    case JournalEvent::kDocumentDeleted:
      if (accepted) past.finished = true;
      break;
  }
}

}  // namespace

PastSubmission PastSubmissionOf(const std::vector<JournalEntry>& entries, std::string_view uuid) {
  PastSubmission past;
  bool follows_open = false;
  for (const JournalEntry& entry : entries) {
    if (SameUuid(entry.subject.uuid, uuid)) Fold(past, follows_open, entry);
  }
  return past;
}

std::optional<PastSubmission> OpenInvoiceWithSameId(const std::vector<JournalEntry>& entries, std::string_view id,
                                                    std::string_view uuid) {
  // A blank number never matches another invoice.
  if (TrimXmlSpace(id).empty()) return std::nullopt;
  // Each other UUID that ever carried the ID, folded over all its lines.
  std::vector<std::string> others;
  for (const JournalEntry& entry : entries) {
    if (SameUuid(entry.subject.uuid, uuid) || !SameInvoiceNumber(entry.subject.id, id)) continue;
    bool known = false;
    // Each other UUID is collected once, in the order it is first seen.
    for (const std::string& other : others) known = known || SameUuid(other, entry.subject.uuid);
    if (!known) others.push_back(entry.subject.uuid);
  }
  for (const std::string& other : others) {
    const PastSubmission past = PastSubmissionOf(entries, other);
    using State = PastSubmission::State;
    // An accepted invoice whose document was never deleted still counts as open.
    const bool open = past.state == State::kUnknown || past.state == State::kDisputed ||
                      (past.state == State::kAccepted && !past.finished);
    // past.subject comes from that UUID's last line, so a UUID whose later lines carry another
    // number no longer blocks this one; the first open match in journal order wins.
    if (open && SameInvoiceNumber(past.subject.id, id)) return past;
  }
  return std::nullopt;
}

SendJournal::SendJournal(std::string working_folder) : folder_(std::move(working_folder)) {}

std::string SendJournal::File() const { return JoinPath(folder_, kJournalFileName); }
std::string SendJournal::OldFile() const { return JoinPath(folder_, kOldJournalFileName); }

void SendJournal::Write(const JournalEntry& entry) const {
  AppendLineDurably(File(), FormatJournalLine(entry), OldFile(), kJournalRollOverBytes);
}

std::vector<JournalEntry> SendJournal::Entries() const {
  std::vector<JournalEntry> entries;
  ReadEntries(OldFile(), entries);
  ReadEntries(File(), entries);
  return entries;
}

}  // namespace dazizud
