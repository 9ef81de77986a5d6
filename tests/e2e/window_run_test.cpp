// The status window in-process (offscreen) with the real send run against the stand-in over
// HTTPS: the start timer's tick runs it, and the window shows how it ended. Only the desktop
// opener is replaced, by one that records what it was asked to open.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/status_window.h"
#include "run/send_run.h"
#include "service/answer_judging.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/transport_for_deployment.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/refusing_port.h"
#include "tests/support/fake_environment.h"
#include "tests/support/standin_deployment.h"
#include "tests/support/standin_process.h"
#include "tests/support/temp_dir.h"

namespace dazizud {
namespace {

constexpr const char* kUuid = "7D3F9A10-2B4C-4E6D-8F01-23456789ABCD";
constexpr const char* kNumber = "VLM2024000000099";
constexpr const char* kDocument = "GonderilecekDAzizudlar/fatura.xml";

struct Row {
  const char* name = "";
  const char* receiver_tax_number = testing::kReceiverTaxNumber;
  const char* submission_fault = "";  // the stand-in's fault text for SendInvoiceRequest
  bool unreachable = false;
  // What the window shows afterwards.
  std::string status = "";
  std::string error_text = "";  // exact, unless error_is_message
  bool error_is_message = false;
  bool sent = false;  // PDF stored and opened, document deleted
};

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

const Row kRows[] = {
    {.name = "Sent", .status = "Gönderim başarılı. Dosya indirildi.", .sent = true},
    {.name = "Rejected",
     .receiver_tax_number = testing::kUnknownTaxNumber,
     .submission_fault = "fault=11013",
     .status = "Dosya gönderimde hata var.",
     .error_text = "Erişimi engellendi!\n" + std::string(kNobodyListedMessage) + "\n"},
    {.name = "Unreachable", .unreachable = true, .status = kRunFailedStatus, .error_is_message = true},
};

class WindowRun : public ::testing::TestWithParam<Row> {
 protected:
  WindowRun() {
    dir_.MakeDir("GonderilecekDAzizudlar");
    dir_.MakeDir("Faturalar");
    dir_.Write("Velmora.ini", std::string("user=") + testing::kUser + "\npass=" + testing::kPassword + "\nvergino=" +
                                  testing::kSenderTaxNumber + "\ngondericimail=" + testing::kSenderAlias + "\n");
    dir_.Write(kDocument, testing::SmallInvoice(kUuid, kNumber));
  }

  testing::TempDir dir_;
  testing::StandinProcess standin_;
};

TEST_P(WindowRun, TheTickRunsTheSendAndTheWindowShowsTheOutcome) {
  const Row& row = GetParam();
  dir_.Write("alicibilgileri.ini",
             std::string("vkntckn=") + row.receiver_tax_number + "\nfaturano=" + kNumber + "\nvknvarmi=var\n");
  if (*row.submission_fault != '\0') standin_.SetFault("SendInvoiceRequest", row.submission_fault);
  const testing::RefusingPort refusing;
  DeploymentSettings deployment = testing::StandinDeployment(
      row.unreachable ? "https://127.0.0.1:" + std::to_string(refusing.Port()) + "/DAzizudEDM/DAzizudEDM.svc"
                      : standin_.Endpoint());
  deployment.WorkingFolder = dir_.Path();
  const std::unique_ptr<SoapTransport> transport = NewTransportFor(deployment);
  SystemClock clock;
  RandomGuidSource guids;
  testing::RecordingOpener opener;
  TFrmDAzizud window(WorkingFolder(dir_.Path()), [&](TFrmDAzizud& frame) {
    RunContext run{frame.Form(), frame, *transport, clock, guids, opener, frame.Folder(), deployment};
    RunSend(run);
  });
  auto* timer = window.findChild<QTimer*>(QStringLiteral("Timer2"));
  ASSERT_NE(timer, nullptr);
  window.SetStartTimerInterval(1);  // the three seconds' wait is the window's own test
  window.FormShow();
  QSignalSpy tick(timer, &QTimer::timeout);
  ASSERT_TRUE(tick.wait(5000));

  EXPECT_EQ(window.StatusText(), row.status);
  if (row.error_is_message) {
    EXPECT_NE(window.ErrorText().find("Couldn't connect"), std::string::npos) << window.ErrorText();
  } else {
    EXPECT_EQ(window.ErrorText(), row.error_text);
  }
  EXPECT_TRUE(window.BarEnabled());
  EXPECT_EQ(window.BarCaption(), "TAMAM");
  EXPECT_FALSE(window.StartTimerActive());
  EXPECT_EQ(dir_.Exists(kDocument), !row.sent);
  EXPECT_EQ(dir_.Exists(std::string("Faturalar/") + kNumber + ".pdf"), row.sent);
  const std::vector<std::string> expected_opened =
      row.sent ? std::vector<std::string>{dir_.File(std::string("Faturalar/") + kNumber + ".pdf")}
               : std::vector<std::string>{};
  EXPECT_EQ(opener.opened, expected_opened);
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowRun, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& row_info) {
                           return std::string(row_info.param.name);
                         });

}  // namespace
}  // namespace dazizud
