// A run with a multi-megabyte invoice and a multi-megabyte PDF, for dazizud-send and
// dazizud-send.exe alike: the invoice's bytes must reach the integrator whole, byte for byte,
// and the PDF must be stored whole, however both were cut into pieces on the way.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/invoice_fixture.h"
#include "tests/support/reference_base64.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {

inline constexpr const char* kLargeRunUuid = "6A5B4C3D-2E1F-4A0B-9C8D-7E6F5A4B3C2D";
inline constexpr const char* kLargeRunNumber = "BIG2024000000042";
// An attachment that ends inside a Base64 line and inside a read block.
inline constexpr std::size_t kLargeRunAttachment = 6 * 1024 * 1024 + 3;
inline constexpr std::size_t kLargeRunPdfBytes = 5 * 1024 * 1024 + 1;

inline std::string LargeRunInvoice() { return InvoiceWithAttachment(kLargeRunUuid, kLargeRunNumber, kLargeRunAttachment); }

// The stand-in's rule that makes the invoice's PDF that large.
inline std::string LargeRunPdfRule() { return "pdf-size=" + std::to_string(kLargeRunPdfBytes); }

// The deployment of the run: time and room for the large answer.
inline SendDeployment LargeRunDeployment(const StandinProcess& standin) {
  SendDeployment deployment = SendDeployment::For(standin.Endpoint());
  deployment.stall_timeout = 10;
  deployment.max_response_bytes = 16 << 20;
  return deployment;
}

// The account, the receiver file and the large invoice in the outbox of either program's
// installation; returns the invoice's bytes.
template <typename Installation>
std::string PrepareLargeRun(const Installation& install) {
  install.WriteAccount(kUser, kPassword);
  install.WriteReceiver(kLargeRunNumber, "var");
  std::string document = LargeRunInvoice();
  install.Write("GonderilecekDAzizudlar/fatura.xml", document);
  return document;
}

inline std::string WithoutLineBreaks(std::string text) {
  std::erase(text, '\r');
  std::erase(text, '\n');
  return text;
}

// The one submission the stand-in logged: its declared length is its body's, and its CONTENT
// holds the document's bytes in Base64 lines of 76 characters, as an encoder of the test's own
// writes them.
inline ::testing::AssertionResult SubmissionCarriesTheDocument(const std::vector<LoggedRequest>& requests,
                                                               const std::string& document) {
  const LoggedRequest* submission = nullptr;
  for (const LoggedRequest& request : requests) {
    if (request.body.find("<SendInvoiceRequest") != std::string::npos) {
      if (submission != nullptr) return ::testing::AssertionFailure() << "submitted twice";
      submission = &request;
    }
  }
  if (submission == nullptr) return ::testing::AssertionFailure() << "nothing submitted";
  std::string length;
  for (const auto& [name, value] : submission->headers) {
    if (name == "Content-Length") length = value;
  }
  if (length != std::to_string(submission->body.size())) {
    return ::testing::AssertionFailure() << "Content-Length " << length << " for a body of " << submission->body.size();
  }
  const std::string open = "<CONTENT>";
  const std::size_t start = submission->body.find(open);
  const std::size_t end = submission->body.find("</CONTENT>");
  if (start == std::string::npos || end == std::string::npos) return ::testing::AssertionFailure() << "no CONTENT";
  const std::string content = submission->body.substr(start + open.size(), end - start - open.size());
  if (content != ReferenceBase64(document)) {
    return ::testing::AssertionFailure() << "CONTENT differs from the document's Base64 (" << content.size()
                                         << " characters against " << ReferenceBase64(document).size() << ")";
  }
  return ::testing::AssertionSuccess();
}

// The stored PDF has the stand-in's size and starts as a PDF; pdfdosyasi.txt holds its Base64
// (line breaks aside) and ends with CR LF.
inline ::testing::AssertionResult PdfStoredWhole(const std::string& pdf, const std::string& text) {
  if (pdf.size() != kLargeRunPdfBytes || !pdf.starts_with("%PDF-")) {
    return ::testing::AssertionFailure() << "a PDF of " << pdf.size() << " bytes starting with " << pdf.substr(0, 5);
  }
  if (!text.ends_with("\r\n")) return ::testing::AssertionFailure() << "pdfdosyasi.txt does not end with CR LF";
  if (WithoutLineBreaks(text) != WithoutLineBreaks(ReferenceBase64(pdf))) {
    return ::testing::AssertionFailure() << "pdfdosyasi.txt is not the PDF's Base64";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace dazizud::testing
