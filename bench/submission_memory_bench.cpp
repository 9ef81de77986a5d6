// Peak memory of submitting a 20 MB invoice: SubmitInvoice against the stand-in over HTTPS,
// the process's peak resident size during the submission compared with the invoice's size.
// The goal is at most 2 x the invoice above the idle process. The stand-in runs as a process
// of its own and is not counted.
//
// Run: build-*/bench/submission_memory_bench [megabytes]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "service/operation_test_fixture.h"
#include "service/invoice_submission.h"
#include "text/base64.h"

namespace {

// A field of /proc/self/status in KiB.
long StatusKib(const std::string& key) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
  }
  return -1;
}

// A real-shaped invoice made large the way real ones are: an embedded Base64 attachment.
std::string LargeInvoice(const std::string& uuid, const std::string& id, std::size_t attachment_bytes) {
  std::string invoice = dazizud::testing::SmallInvoice(uuid, id);
  std::string attachment(attachment_bytes, '\0');
  for (std::size_t i = 0; i < attachment.size(); ++i) attachment[i] = static_cast<char>((i * 2654435761u) >> 13);
  const std::string reference =
      "  <cac:AdditionalDocumentReference><cbc:ID>EK-1</cbc:ID><cbc:IssueDate>2021-03-10</cbc:IssueDate>"
      "<cac:Attachment><cbc:EmbeddedDocumentBinaryObject mimeCode=\"application/pdf\" encodingCode=\"Base64\" "
      "characterSetCode=\"UTF-8\" filename=\"ek.pdf\">" +
      dazizud::EncodeBase64Lines(attachment) +
      "</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></cac:AdditionalDocumentReference>\n";
  invoice.insert(invoice.find("  <cac:AccountingSupplierParty>"), reference);
  return invoice;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 20.0;
  const std::string uuid = "3f9d2c1a-7b4e-4c8d-9a6f-1e2d3c4b5a69";
  const std::string id = "EE12021000000020";

  dazizud::testing::StandinRun r;
  const std::string session = r.LogIn();
  const dazizud::InvoiceToSubmit submission = r.PrepareInvoice(uuid, id, session);
  std::size_t invoice_bytes = 0;
  {
    const std::string invoice = LargeInvoice(uuid, id, static_cast<std::size_t>(megabytes * 1e6 * 3 / 4 * 76 / 78));
    invoice_bytes = invoice.size();
    r.dir.Write("GonderilecekDAzizudlar/" + id + ".xml", invoice);
  }

  // Resets the peak resident size to the current one (Linux 4.0 and later).
  { std::ofstream("/proc/self/clear_refs") << "5"; }
  const long idle_kib = StatusKib("VmRSS");
  const bool accepted = dazizud::SubmitInvoice(r.session, submission).accepted;
  const long peak_kib = StatusKib("VmHWM");

  const double above = static_cast<double>(peak_kib - idle_kib) * 1024.0;
  std::printf("invoice %.1f MB, %s; resident when idle %.1f MB, peak during the submission %.1f MB\n",
              static_cast<double>(invoice_bytes) / 1e6, accepted ? "accepted" : "REJECTED",
              idle_kib * 1024.0 / 1e6, peak_kib * 1024.0 / 1e6);
  std::printf("above idle: %.1f MB = %.2f x the invoice (goal: at most 2 x)\n", above / 1e6,
              above / static_cast<double>(invoice_bytes));
  return accepted ? 0 : 1;
}
