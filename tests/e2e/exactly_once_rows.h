// The sequences of starts of the exactly-once tests, shared by the Linux program's
// (exactly_once_test.cpp) and dazizud-send.exe's under wine (send_console_wine_test.cpp):
// one invoice on one working folder, run after run, with what each start must show.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/send_run.h"

namespace dazizud::testing {

// The invoice of every sequence, and the others some sequences need beside it.
inline constexpr const char* kOnceUuid = "7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B";
inline constexpr const char* kOnceNumber = "EXO2024000000001";
inline constexpr const char* kOtherUuid = "B0B0B0B0-1111-4222-8333-444455556666";  // another invoice
inline constexpr const char* kOtherNumber = "EXO2024000000002";
inline constexpr const char* kRewrittenUuid = "C0C0C0C0-1111-4222-8333-444455556666";  // kOnceNumber, rewritten

using Faults = std::vector<std::pair<std::string, std::string>>;  // operation -> the stand-in's fault text

// The outbox document as the point of sale writes it: the cbc:UUID element's text (white
// space around it included) and the cbc:ID.
struct Document {
  std::string uuid_text;
  std::string number;
};

// One start of dazizud-send and what it must show.
struct Start {
  std::optional<Document> document = std::nullopt;           // written into the outbox before the start
  std::optional<std::string> receiver_number = std::nullopt;  // faturano written before the start
  Faults faults = {};         // in force for this start only
  long stall_timeout = 2;
  int exit_status = 0;
  std::string status = "";
  std::string note = "";  // the start of a line the error box must hold, "" for none
};

inline void PrintTo(const Start& start, std::ostream* out) { *out << start.exit_status << " " << start.status; }

struct Sequence {
  const char* name;
  std::vector<Start> starts;
  std::vector<std::string> submissions;  // what the stand-in counted, in order
  std::vector<std::string> journal;      // the journal's events at the end
  bool finished = true;                  // kOnceNumber's PDF stored and the outbox empty at the end
};

inline void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

inline const Start kNothingLeft{.exit_status = 2, .status = kNoDocumentStatus};
// Accepted, its answer lost, and the PDF not ready for the look-up: the outcome stays open.
inline const Start kAcceptedAnswerLostPdfNotReady{
    .faults = {{"SendInvoiceRequest", "accept-then-close"}, {"GetInvoiceRequest", "pdf-ready-after=3600"}},
    .exit_status = 3,
    .status = kRunFailedStatus,
    .note = kOutcomeUnknownNote};
// The request is cut before the integrator gets it.
inline const Start kLostOnItsWay{.faults = {{"SendInvoiceRequest", "close-before-answer"}},
                                 .exit_status = 3,
                                 .status = kRunFailedStatus,
                                 .note = kOutcomeUnknownNote};
inline const std::vector<std::string> kSentEvents = {"submission-started", "accepted", "pdf-stored",
                                                     "document-deleted"};
// A start that ends with the invoice kept and nothing stored: exit status 3.
inline Start KeptOpen(Faults faults, std::string note, std::string status = kRunFailedStatus) {
  return {.faults = std::move(faults), .exit_status = 3, .status = std::move(status), .note = std::move(note)};
}
inline const Faults kPdfNotReady = {{"GetInvoiceRequest", "pdf-ready-after=3600"}};
// The look-up of a later start finds the invoice.
inline const Start kSentEarlier{.status = kSentStatus, .note = kSentEarlierNote};
// The journal's events: the ones given, then those of an invoice finished by a look-up.
inline std::vector<std::string> ThenRecovered(std::vector<std::string> events) {
  for (const char* event : {"recovered", "pdf-stored", "document-deleted"}) events.push_back(event);
  return events;
}
inline const std::vector<std::string> kLostEvents = {"submission-started", "answer-lost", "outcome-unknown"};

inline const Sequence kSequences[] = {
    // The answer to an accepted submission is lost: the run looks the invoice up and finishes.
    {"AcceptedThenConnectionClosed",
     {{.faults = {{"SendInvoiceRequest", "accept-then-close"}},
       .status = kSentStatus,
       .note = kFoundAfterLostAnswerNote},
      kNothingLeft},
     {"accepted"},
     {"submission-started", "answer-lost", "recovered", "pdf-stored", "document-deleted"}},
    {"AcceptedThenStalledPastTheStallTimeout",
     {{.faults = {{"SendInvoiceRequest", "stall"}},
       .stall_timeout = 1,
       .status = kSentStatus,
       .note = kFoundAfterLostAnswerNote},
      kNothingLeft},
     {"accepted"},
     {"submission-started", "answer-lost", "recovered", "pdf-stored", "document-deleted"}},
    {"AcceptedWithAnAnswerThatSaysNothing",
     {{.faults = {{"SendInvoiceRequest", "invalid-utf8"}},
       .status = kSentStatus,
       .note = kFoundAfterLostAnswerNote},
      kNothingLeft},
     {"accepted"},
     {"submission-started", "answer-lost", "recovered", "pdf-stored", "document-deleted"}},
    // Lost, and the PDF is not ready for the look-up: the outcome stays open; the next start
    // finds the invoice instead of submitting it again.
    {"AcceptedThenClosedAndThePdfNotReady",
     {kAcceptedAnswerLostPdfNotReady, kSentEarlier, kNothingLeft},
     {"accepted"},
     ThenRecovered(kLostEvents)},
    // Lost, and the PDF stays not ready over several starts: the look-up's "not found" lets
    // the same UUID go once more; the integrator refuses it as received already, and from then
    // on the invoice is only looked up, never submitted again, until its PDF is ready.
    {"AcceptedAndThePdfLateIsSubmittedOnceMoreAtMost",
     {kAcceptedAnswerLostPdfNotReady,
      KeptOpen(kPdfNotReady, kRefusedAfterOpenNote, kRejectedStatus),
      KeptOpen(kPdfNotReady, kDisputedNote),
      KeptOpen(kPdfNotReady, kDisputedNote),
      kSentEarlier,
      kNothingLeft},
     {"accepted", "refused:11103"},
     ThenRecovered({"submission-started", "answer-lost", "outcome-unknown", "not-found", "submission-started",
                    "rejected"})},
    // The integrator dates the acceptance a day after the sender's day (clock or zone skew
    // near midnight): the look-up's window reaches it.
    {"AcceptedOnTheIntegratorsNextDay",
     {KeptOpen({{"SendInvoiceRequest", "accept-then-close|acceptance-day-offset=1"}, kPdfNotReady.front()},
               kOutcomeUnknownNote),
      kSentEarlier,
      kNothingLeft},
     {"accepted"},
     ThenRecovered(kLostEvents)},
    // A look-up that gets a fault of another kind than "not found" (no session, a server
    // error, a login refused) proves nothing: nothing is submitted until one finds it.
    {"ALookUpFaultIsNoNotFound",
     {kAcceptedAnswerLostPdfNotReady,
      KeptOpen({{"GetInvoiceRequest", "fault=10011"}}, kLookupUnansweredNote),
      KeptOpen({{"GetInvoiceRequest", "fault-no-code"}}, kOutcomeStillOpenNote),
      KeptOpen({{"LoginRequest", "fault=2005"}}, kLookupUnansweredNote),
      kSentEarlier,
      kNothingLeft},
     {"accepted"},
     ThenRecovered(kLostEvents)},
    // While the invoice's outcome is open, the receiver file names another invoice the
    // integrator holds: its PDF is not this invoice's, so nothing is stored or deleted; once
    // the number is right again, the look-up does not find the invoice and it goes once.
    {"AnotherInvoicesPdfIsNoProof",
     {{.document = Document{kOtherUuid, kOtherNumber}, .receiver_number = kOtherNumber, .status = kSentStatus},
      {.document = Document{kOnceUuid, kOnceNumber},
       .receiver_number = kOnceNumber,
       .faults = kLostOnItsWay.faults,
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = kOutcomeUnknownNote},
      {.receiver_number = kOtherNumber,
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = OtherInvoiceNote(kOtherUuid, kOtherNumber, kOnceUuid, kOnceNumber)},
      {.receiver_number = kOnceNumber, .status = kSentStatus},
      kNothingLeft},
     {"accepted", "unprocessed", "accepted"},
     {"submission-started", "accepted", "pdf-stored", "document-deleted", "submission-started", "answer-lost",
      "outcome-unknown", "not-found", "submission-started", "accepted", "pdf-stored", "document-deleted"}},
    // A UUID written with line breaks and blanks around it is the same UUID to the journal.
    {"APrettyPrintedUuidIsRecognised",
     {[] {
        Start start = kAcceptedAnswerLostPdfNotReady;
        start.document = Document{std::string("\n      ") + kOnceUuid + "\n    ", kOnceNumber};
        return start;
      }(),
      kSentEarlier,
      kNothingLeft},
     {"accepted"},
     ThenRecovered(kLostEvents)},
    // Without an invoice number nothing goes out: there would be no PDF to find.
    {"AnEmptyInvoiceNumberSendsNothing",
     {{.receiver_number = "",
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = "alicibilgileri.ini dosyasındaki \"faturano\" değeri boş"},
      {.receiver_number = kOnceNumber, .status = kSentStatus},
      kNothingLeft},
     {"accepted"},
     kSentEvents},
    // Content that is no PDF ends nobody's life: nothing is stored or deleted, and the
    // acceptance keeps the invoice from going again.
    {"ContentThatIsNoPdfDeletesNothing",
     {KeptOpen({{"GetInvoiceRequest", "not-pdf"}}, kNotAPdfNote),
      KeptOpen({{"GetInvoiceRequest", "not-pdf"}}, kAcceptedWithoutPdfNote),
      kSentEarlier,
      kNothingLeft},
     {"accepted"},
     ThenRecovered({"submission-started", "accepted"})},
    // The retrieval right after the acceptance answers the PDF of another invoice: stored
    // nowhere; the next start finds the right one.
    {"TheFirstRetrievalOfAnotherInvoiceStoresNothing",
     {KeptOpen({{"GetInvoiceRequest", "other-invoice"}}, kAcceptedPdfPendingNote), kSentEarlier, kNothingLeft},
     {"accepted"},
     ThenRecovered({"submission-started", "accepted"})},
    // While the outcome is open, the point of sale rewrites the document with a new UUID and
    // the same number: the integrator holds the number, so the new UUID never goes.
    {"ARewrittenDocumentWaitsForItsNumber",
     {kAcceptedAnswerLostPdfNotReady,
      {.document = Document{kRewrittenUuid, kOnceNumber},
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = SameNumberOpenNote(kOnceNumber, kOnceUuid)},
      KeptOpen({}, SameNumberOpenNote(kOnceNumber, kOnceUuid))},
     {"accepted"},
     kLostEvents,
     false},
    // The same, when the first request never reached the integrator: the number's look-up
    // finds nothing, and the rewritten document goes.
    {"ARewrittenDocumentGoesWhenItsNumberIsFree",
     {kLostOnItsWay, {.document = Document{kRewrittenUuid, kOnceNumber}, .status = kSentStatus}, kNothingLeft},
     {"unprocessed", "accepted"},
     {"submission-started", "answer-lost", "outcome-unknown", "not-found", "submission-started", "accepted",
      "pdf-stored", "document-deleted"}},
    // The request never reached the service: the look-up of the next start does not find it,
    // so it is submitted again, once.
    {"LostOnItsWayThenSubmittedAgain",
     {kLostOnItsWay, {.status = kSentStatus}, kNothingLeft},
     {"unprocessed", "accepted"},
     {"submission-started", "answer-lost", "outcome-unknown", "not-found", "submission-started", "accepted",
      "pdf-stored", "document-deleted"}},
    // Accepted, and its PDF not ready: the next start looks it up, fails while it is not
    // there, never submits it again, and finishes it once the PDF is ready.
    {"AcceptedAndThePdfNotReadyIsNeverSubmittedAgain",
     {KeptOpen(kPdfNotReady, kAcceptedPdfPendingNote),
      KeptOpen(kPdfNotReady, kAcceptedWithoutPdfNote),
      kSentEarlier,
      kNothingLeft},
     {"accepted"},
     ThenRecovered({"submission-started", "accepted"})},
    // A rejection with nothing open before it stays retryable.
    {"RejectedThenAccepted",
     {{.faults = {{"SendInvoiceRequest", "fault=10005"}}, .exit_status = 1, .status = kRejectedStatus},
      {.status = kSentStatus},
      kNothingLeft},
     {"refused:10005", "accepted"},
     {"submission-started", "rejected", "submission-started", "accepted", "pdf-stored", "document-deleted"}},
};

// The sequences of the given names, in the order given.
inline std::vector<Sequence> SequencesNamed(const std::vector<std::string_view>& names) {
  std::vector<Sequence> chosen;
  for (const std::string_view name : names) {
    for (const Sequence& sequence : kSequences) {
      if (name == sequence.name) chosen.push_back(sequence);
    }
  }
  return chosen;
}

}  // namespace dazizud::testing
