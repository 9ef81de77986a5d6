// The real dazizud-send against the stand-in with one fault at one of the four operations:
// whatever goes wrong, the program ends by itself within the time-outs, says what happened,
// and the document leaves the outbox only when its PDF is stored. Each run appends a row to
// the file named by DAZIZUD_FAULT_MATRIX_OUT when that is set (scripts/fault-matrix.sh turns
// the rows into docs/fault-matrix.md).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/fault_rows.h"
#include "tests/support/invoice_fixture.h"
#include "tests/support/refusing_port.h"
#include "tests/support/gate_relay.h"
#include "tests/support/send_installation.h"
#include "tests/support/standin_process.h"
#include "tests/support/text_lines.h"

namespace dazizud::testing {
namespace {

constexpr std::uint64_t kMaxResponseBytes = 1 << 20;
const std::string kPdf = std::string("Faturalar/") + kFaultInvoiceNumber + ".pdf";

const std::vector<std::string> kStatuses = {
    "Gönderim başarılı. Dosya indirildi.", "Dosya gönderimde hata var.", "Gönderilecek dosya bulunamadı",
    "Gönderilecek dosya bulunamadı. Faturayı oluşturduğunuzdan emin olunuz."};

void Record(const std::string& operation, const Fault& fault, const SendResult& result, bool kept, bool pdf) {
  const char* out = std::getenv("DAZIZUD_FAULT_MATRIX_OUT");
  if (out == nullptr) return;
  const std::vector<std::string> lines = SplitLines(result.output);
  std::string message;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (!lines[i].empty()) message += (message.empty() ? "" : " / ") + lines[i];
  }
  std::ofstream(out, std::ios::app) << operation << '\t' << fault.name << '\t' << result.exit_status << '\t'
                                    << (lines.empty() ? "" : lines[0]) << '\t' << message << '\t'
                                    << (kept ? "kept" : "deleted") << '\t' << (pdf ? "stored" : "none") << '\n';
}

class FaultMatrix : public ::testing::TestWithParam<Fault> {};

TEST_P(FaultMatrix, EveryOperationEndsCleanlyAndKeepsTheDocumentUnlessItsPdfIsStored) {
  const Fault& fault = GetParam();
  const bool refused = std::string(fault.rule).empty();
  // The refused connection needs to see the operations, so it runs over plain HTTP.
  StandinOptions options;
  options.tls = !refused;
  StandinProcess standin(options);
  for (std::size_t i = 0; i < kFaultOperations.size(); ++i) {
    const std::string& operation = kFaultOperations[i];
    SCOPED_TRACE(operation + " with " + fault.name);
    RefusingPort closed;
    std::unique_ptr<GateRelay> gate;
    std::string endpoint = standin.Endpoint();
    if (refused) {
      int port = closed.Port();
      if (i > 0) {
        gate = std::make_unique<GateRelay>(standin.Port(), kFaultOperations[i - 1]);
        port = gate->Port();
      }
      endpoint = "http://127.0.0.1:" + std::to_string(port) + "/DAzizudEDM/DAzizudEDM.svc";
    } else {
      standin.ClearFaults();
      standin.SetFault(operation, fault.rule);
    }
    SendDeployment deployment;
    deployment.endpoint = endpoint;
    deployment.connect_timeout = 1;
    deployment.stall_timeout = 1;
    deployment.max_response_bytes = kMaxResponseBytes;
    SendInstallation install(deployment);
    install.WriteAccount(kUser, kPassword);
    install.WriteReceiver(kFaultInvoiceNumber, "var");
    install.Write("GonderilecekDAzizudlar/fatura.xml", SmallInvoice(FaultUuid(static_cast<int>(i) + 1), kFaultInvoiceNumber));

    const SendResult result = install.Run();

    ASSERT_FALSE(result.hung) << result.output;
    ASSERT_EQ(result.signal, 0) << result.output;
    const std::vector<std::string> lines = SplitLines(result.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(std::find(kStatuses.begin(), kStatuses.end(), lines[0]), kStatuses.end()) << result.output;
    // Every fault here ends the run short, except where the integrator took the submission
    // and only its answer failed: the run then finds the invoice with the PDF retrieval and
    // finishes it.
    const std::string uuid = FaultUuid(static_cast<int>(i) + 1);
    const bool accepted = standin.AcceptedInvoices().contains(uuid);
    if (operation != "SendInvoiceRequest" || !accepted) {
      EXPECT_NE(result.exit_status, 0) << result.output;
    }
    if (result.exit_status == 0) {
      EXPECT_EQ(lines[0], kStatuses[0]) << result.output;
      EXPECT_TRUE(install.Outbox().empty()) << result.output;
    }
    // Never a second submission of one invoice, whatever failed.
    EXPECT_LE(standin.SubmissionsOf(uuid), 1) << result.output;
    if (result.exit_status == 3) {
      // The failure's own message is shown below the status.
      EXPECT_TRUE(std::any_of(lines.begin() + 1, lines.end(), [](const std::string& line) { return !line.empty(); }))
          << result.output;
    }
    const bool pdf = install.Exists(kPdf);
    const bool kept = install.Outbox() == std::vector<std::string>{"fatura.xml"};
    EXPECT_TRUE(kept || pdf) << "the document is gone without its PDF\n" << result.output;
    Record(operation, fault, result, kept, pdf);
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace dazizud::testing
