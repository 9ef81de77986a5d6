// The rows of the console end-to-end tests, one per way a run of dazizud-send can end, shared
// by the Linux program's test (send_console_test.cpp) and dazizud-send.exe's under wine
// (send_console_wine_test.cpp): the working folder and the integrator before the run, and
// what the run must print, ask, write, leave and open.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "run/send_run.h"
#include "service/answer_judging.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {

// The status texts, as a person reads them.
inline constexpr const char* kSent = "Gönderim başarılı. Dosya indirildi.";
inline constexpr const char* kRejected = "Dosya gönderimde hata var.";
inline constexpr const char* kNoDocument = "Gönderilecek dosya bulunamadı";
inline constexpr const char* kFailed = "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz.";

inline constexpr const char* kFirstUuid = "0F1E2D3C-4B5A-4978-8695-A4B3C2D1E0F1";
inline constexpr const char* kSecondUuid = "1A2B3C4D-5E6F-4A0B-9C1D-2E3F4A5B6C7D";
inline constexpr const char* kInvoiceNumber = "VLM2024000000007";

// What a run hands to the system at its end: each test knows the name its recorder writes.
enum class Opened {
  kNothing,
  kThePdf,   // the stored PDF, to the desktop's viewer
  kTheTool,  // DuvIveZiz.exe of the working folder, started
};

struct Row {
  const char* name = "";
  // The working folder and the integrator.
  std::optional<std::string> receiver_file = std::nullopt;       // alicibilgileri.ini; none when nullopt
  std::vector<std::pair<std::string, std::string>> outbox = {};  // document name -> its UUID
  std::vector<std::pair<std::string, std::string>> faults = {};  // operation -> the stand-in's fault text
  bool unreachable = false;                                      // the endpoint refuses connections
  // The outcome.
  int exit_status = 0;
  std::string status = "";
  std::vector<std::string> operations = {};  // SOAP actions the integrator received, in order
  std::set<std::string> outputs = {};        // files the run wrote into the working folder
  std::set<std::string> outbox_after = {};   // documents left in the outbox
  Opened opened = Opened::kNothing;
  // The error box below the status: exact lines, or any non-empty failure message when
  // error_is_message is set.
  std::vector<std::string> error_lines = {};
  bool error_is_message = false;
  // With error_is_message: a line of the sender's own that comes before the message.
  std::string note = "";
  // The events of the send journal, in order; no journal file when empty.
  std::vector<std::string> journal = {};
};

inline void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

inline std::string Receiver(const std::string& vknvarmi, const std::string& number = kInvoiceNumber,
                     const std::string& tax_number = kReceiverTaxNumber) {
  return "vkntckn=" + tax_number + "\r\nfaturano=" + number + "\r\nvknvarmi=" + vknvarmi + "\r\n";
}

inline const std::string kPdf = std::string("Faturalar/") + kInvoiceNumber + ".pdf";
inline const std::string kFirst = "fatura-1.xml";
inline const std::string kSecond = "Fatura-2.xml";
inline const std::vector<std::string> kWholeRun = {"LoginRequest", "SendInvoiceRequest", "GetInvoiceRequest"};
inline const std::vector<std::string> kWholeRunWithLookup = {"LoginRequest", "CheckUserRequest", "SendInvoiceRequest",
                                                      "GetInvoiceRequest"};
inline const std::vector<std::string> kSentJournal = {"submission-started", "accepted", "pdf-stored",
                                                     "document-deleted"};

// Sends the first document without a lookup, stores the PDF and starts the tool.
inline Row SentWithoutLookup(const char* name, const std::string& receiver_file) {
  return {.name = name,
          .receiver_file = receiver_file,
          .outbox = {{kFirst, kFirstUuid}},
          .exit_status = 0,
          .status = kSent,
          .operations = kWholeRun,
          .outputs = {kPdf, "pdfdosyasi.txt"},
          .opened = Opened::kTheTool,
          .journal = kSentJournal};
}

// The first document waits in the outbox; the run fails with a message after the row's
// operations, and the document stays.
inline Row FailedKeepingTheDocument(Row row) {
  row.outbox = {{kFirst, kFirstUuid}};
  row.exit_status = 3;
  row.status = kFailed;
  row.outbox_after = {kFirst};
  row.error_is_message = true;
  return row;
}

inline const Row kRows[] = {
    {.name = "WithLookup",
     .receiver_file = Receiver("var"),
     .outbox = {{kFirst, kFirstUuid}},
     .exit_status = 0,
     .status = kSent,
     .operations = kWholeRunWithLookup,
     .outputs = {"mukellef1.xml", kPdf, "pdfdosyasi.txt"},
     .opened = Opened::kThePdf,
     .journal = kSentJournal},
    SentWithoutLookup("WithoutLookup", Receiver("yok")),
    SentWithoutLookup("LookupSwitchIsCaseSensitive", Receiver("Var")),
    {.name = "FirstDocumentByNameGoesTheOtherStays",
     .receiver_file = Receiver(""),
     .outbox = {{kSecond, kSecondUuid}, {kFirst, kFirstUuid}},
     .exit_status = 0,
     .status = kSent,
     .operations = kWholeRun,
     .outputs = {kPdf, "pdfdosyasi.txt"},
     .outbox_after = {kSecond},
     .opened = Opened::kTheTool,
     .journal = kSentJournal},
    // Without the receiver file there is no invoice number to store the PDF under and to
    // search it by: the document waits and nothing is sent, the login included.
    FailedKeepingTheDocument({.name = "NoReceiverFileSendsNothing"}),
    {.name = "EmptyOutbox",
     .receiver_file = Receiver("var"),
     .exit_status = 2,
     .status = kNoDocument,
     .operations = {"LoginRequest"}},
    {.name = "RejectedSubmissionShowsDescriptionAndLookupMessage",
     .receiver_file = Receiver("var", kInvoiceNumber, kUnknownTaxNumber),
     .outbox = {{kFirst, kFirstUuid}},
     .faults = {{"SendInvoiceRequest", "fault=11013"}},
     .exit_status = 1,
     .status = kRejected,
     .operations = {"LoginRequest", "CheckUserRequest", "SendInvoiceRequest"},
     .outputs = {"mukellef1.xml"},
     .outbox_after = {kFirst},
     .error_lines = {"Erişimi engellendi!", std::string(kNobodyListedMessage)},
     .journal = {"submission-started", "rejected"}},
    FailedKeepingTheDocument({.name = "FailedPdfRetrievalKeepsTheDocument",
                              .receiver_file = Receiver(""),
                              .faults = {{"GetInvoiceRequest", "reset"}},
                              .operations = kWholeRun,
                              .note = kAcceptedPdfPendingNote,
                              .journal = {"submission-started", "accepted"}}),
    FailedKeepingTheDocument({.name = "UnreachableIntegratorLeavesTheOutbox",
                              .receiver_file = Receiver("var"),
                              .unreachable = true}),
    FailedKeepingTheDocument({.name = "InvoiceNumberLeavingThePdfFolderSendsNothing",
                              .receiver_file = Receiver("var", "..\\..\\evil")}),
};

// The printed lines (status first, then the error box) as the row says.
inline void ExpectPrintedAsTheRowSays(const Row& row, const std::vector<std::string>& lines) {
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], row.status);
  const std::vector<std::string> error_lines(lines.begin() + 1, lines.end());
  if (!row.error_is_message) {
    EXPECT_EQ(error_lines, row.error_lines);
    return;
  }
  ASSERT_EQ(error_lines.size(), row.note.empty() ? 1u : 2u);
  if (!row.note.empty()) {
    EXPECT_EQ(error_lines.front(), row.note);
  }
  EXPECT_FALSE(error_lines.back().empty());
}

// The files below the working folder after the run: the inputs but the documents sent, the
// row's outputs, the lock file every run leaves and the journal of a run that submitted.
inline std::set<std::string> FilesAfter(const Row& row, std::set<std::string> inputs) {
  for (const auto& [name, uuid] : row.outbox) {
    if (!row.outbox_after.contains(name)) inputs.erase("GonderilecekDAzizudlar/" + name);
  }
  inputs.insert(row.outputs.begin(), row.outputs.end());
  inputs.insert("dazizud.lock");
  if (!row.journal.empty()) inputs.insert("dazizud-journal.txt");
  return inputs;
}

// The rows but those of the given names.
inline std::vector<Row> RowsWithout(const std::vector<std::string_view>& names) {
  std::vector<Row> chosen;
  for (const Row& row : kRows) {
    bool left_out = false;
    for (const std::string_view name : names) left_out = left_out || name == row.name;
    if (!left_out) chosen.push_back(row);
  }
  return chosen;
}

}  // namespace dazizud::testing
