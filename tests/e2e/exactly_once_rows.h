// The sequences of starts of the exactly-once tests, shared by the Linux program's
// (exactly_once_test.cpp) and dazizud-send.exe's under wine (send_console_wine_test.cpp):
// one invoice on one working folder, run after run, with what each start must show.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/send_run.h"

namespace dazizud::testing {

// The one invoice of every sequence.
inline constexpr const char* kOnceUuid = "7E57AB1E-0C0D-4E5F-9A0B-1C2D3E4F5A6B";
inline constexpr const char* kOnceNumber = "EXO2024000000001";

using Faults = std::vector<std::pair<std::string, std::string>>;  // operation -> the stand-in's fault text

// One start of dazizud-send and what it must show.
struct Start {
  Faults faults = {};         // in force for this start only
  long stall_timeout = 2;
  int exit_status = 0;
  std::string status = "";
  std::string note = "";  // a line the error box must hold, "" for none
};

inline void PrintTo(const Start& start, std::ostream* out) { *out << start.exit_status << " " << start.status; }

struct Sequence {
  const char* name;
  std::vector<Start> starts;
  std::vector<std::string> submissions;  // what the stand-in counted, in order
  std::vector<std::string> journal;      // the journal's events at the end
};

inline void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

inline const Start kNothingLeft{.exit_status = 2, .status = kNoDocumentStatus};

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
     {{.faults = {{"SendInvoiceRequest", "accept-then-close"}, {"GetInvoiceRequest", "pdf-ready-after=3600"}},
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = kOutcomeUnknownNote},
      {.status = kSentStatus, .note = kSentEarlierNote},
      kNothingLeft},
     {"accepted"},
     {"submission-started", "answer-lost", "outcome-unknown", "recovered", "pdf-stored", "document-deleted"}},
    // The request never reached the service: the look-up of the next start does not find it,
    // so it is submitted again, once.
    {"LostOnItsWayThenSubmittedAgain",
     {{.faults = {{"SendInvoiceRequest", "close-before-answer"}},
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = kOutcomeUnknownNote},
      {.status = kSentStatus},
      kNothingLeft},
     {"unprocessed", "accepted"},
     {"submission-started", "answer-lost", "outcome-unknown", "not-found", "submission-started", "accepted",
      "pdf-stored", "document-deleted"}},
    // Accepted, and its PDF not ready: the next start looks it up, fails while it is not
    // there, never submits it again, and finishes it once the PDF is ready.
    {"AcceptedAndThePdfNotReadyIsNeverSubmittedAgain",
     {{.faults = {{"GetInvoiceRequest", "pdf-ready-after=3600"}}, .exit_status = 3, .status = kRunFailedStatus},
      {.faults = {{"GetInvoiceRequest", "pdf-ready-after=3600"}},
       .exit_status = 3,
       .status = kRunFailedStatus,
       .note = kAcceptedWithoutPdfNote},
      {.status = kSentStatus, .note = kSentEarlierNote},
      kNothingLeft},
     {"accepted"},
     {"submission-started", "accepted", "recovered", "pdf-stored", "document-deleted"}},
    // A rejection stays retryable.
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
