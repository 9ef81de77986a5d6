// What the exactly-once sequences do around each start, shared by the Linux program's test
// (exactly_once_test.cpp) and dazizud-send.exe's under wine (send_console_wine_test.cpp):
// the working folder prepared as the start asks, and, after it, the outbox, the PDF folder
// and the integrator's own record checked.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "exactly_once_rows.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/standin_process.h"
#include "tests/support/text_lines.h"
#include "text/ascii_case.h"
#include "text/invoice_identity.h"

namespace dazizud::testing {

inline const std::string kOnceDocument = "fatura.xml";

// A line of the output that starts with text.
inline bool HasLineStartingWith(const std::string& output, const std::string& text) {
  const std::vector<std::string> lines = SplitLines(output);
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(text, 0) == 0; });
}

template <typename Installation>
void PrepareSequence(const Installation& install) {
  install.WriteAccount(kUser, kPassword);
  install.WriteReceiver(kOnceNumber, "var");
  install.Write("GonderilecekDAzizudlar/" + kOnceDocument, SmallInvoice(kOnceUuid, kOnceNumber));
}

template <typename Installation>
void PrepareStart(const Installation& install, const Start& start) {
  if (start.document) {
    install.Write("GonderilecekDAzizudlar/" + kOnceDocument, SmallInvoice(start.document->uuid_text, start.document->number));
  }
  if (start.receiver_number) install.WriteReceiver(*start.receiver_number, "var");
}

// The files of the PDF folder and their bytes.
template <typename Installation>
std::map<std::string, std::string> PdfFolder(const Installation& install) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(install.Work("Faturalar"))) {
    const std::string name = entry.path().filename().string();
    files[name] = install.Read("Faturalar/" + name);
  }
  return files;
}

// The integrator's own record: no UUID (compared as UUIDs) and no number accepted twice.
inline void ExpectEachAcceptedOnce(const StandinProcess& standin) {
  std::map<std::string, int> per_uuid;
  std::map<std::string, int> per_number;
  for (const Submission& submission : standin.Submissions()) {
    if (submission.outcome != "accepted") continue;
    EXPECT_EQ(++per_uuid[AsciiLower(TrimXmlSpace(submission.uuid))], 1) << submission.uuid;
    EXPECT_EQ(++per_number[TrimXmlSpace(submission.id)], 1) << submission.id;
  }
}

inline std::vector<std::string> Outcomes(const StandinProcess& standin) {
  std::vector<std::string> outcomes;
  for (const Submission& submission : standin.Submissions()) outcomes.push_back(submission.outcome);
  return outcomes;
}

// After a start: a sent document is gone; a document that waits is where it was, and the
// PDF folder is as it was before the start (nothing stored, overwritten or deleted).
template <typename Installation>
void ExpectAfterStart(const Installation& install, const StandinProcess& standin, const Start& start,
                      const std::map<std::string, std::string>& pdfs_before) {
  if (start.exit_status == 0) {
    EXPECT_TRUE(install.Outbox().empty());
  } else if (start.exit_status != 2) {
    EXPECT_EQ(install.Outbox(), std::vector<std::string>{kOnceDocument}) << "the document must wait";
    EXPECT_EQ(PdfFolder(install), pdfs_before) << "a failed start stores nothing";
  }
  ExpectEachAcceptedOnce(standin);
}

// The end of a sequence that finishes the invoice: its PDF stored, the outbox empty.
template <typename Installation>
void ExpectFinished(const Installation& install) {
  const std::string pdf = std::string("Faturalar/") + kOnceNumber + ".pdf";
  ASSERT_TRUE(install.Exists(pdf));
  EXPECT_EQ(install.Read(pdf).rfind("%PDF-", 0), 0u);
  EXPECT_TRUE(install.Outbox().empty());
}

}  // namespace dazizud::testing
