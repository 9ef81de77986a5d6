// Reading the identifiers of large invoices, side by side with libxml2's own command line tool
// on the same file. Run:
//   build/bench/invoice_document_bench [--runs N] [megabytes...]    (defaults: 3 runs; 1 20 100 500)
// Each invoice is UBL-TR shaped and made large by an embedded Base64 PDF, as real invoices
// carry PDFs and XSLT sheets; it is written to /tmp and removed after its runs.
//
// Each read runs in a process of its own (a fresh copy of this program) that does nothing but
// the read, so the kernel's accounting of that child (wait4, bench/measured_child.h) gives its
// CPU time and its peak resident memory; the same program started without a read gives the
// idle peak. Goals: the read's CPU time at most that of `xmllint --huge --noout` (both counted
// with their process start), and its peak above idle at most kPeakGoalMiB whatever the size.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/measured_child.h"
#include "bench/sample_figures.h"
#include "files/invoice_document.h"

namespace {

using dazizud::bench::Measured;
using dazizud::bench::Median;
using dazizud::bench::RunMeasured;

constexpr double kPeakGoalMiB = 4.0;
constexpr const char* kUuid = "0E7A5C3B-2D41-4F8A-9B6C-71D2E4F0A953";
constexpr const char* kNumber = "DZZ2024000000777";

const char* const kHead = R"(<?xml version="1.0" encoding="UTF-8"?>
<?xml-stylesheet type="text/xsl" href="general.xslt"?>
<Invoice xmlns="urn:oasis:names:specification:ubl:schema:xsd:Invoice-2"
         xmlns:cac="urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2"
         xmlns:cbc="urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2"
         xmlns:ds="http://www.w3.org/2000/09/xmldsig#"
         xmlns:ext="urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2">
  <ext:UBLExtensions>
    <ext:UBLExtension>
      <ext:ExtensionContent>
        <ds:Signature Id="Signature_1"><ds:SignedInfo><ds:CanonicalizationMethod Algorithm="http://www.w3.org/2001/10/xml-exc-c14n#"/></ds:SignedInfo><ds:SignatureValue>c2lnbmF0dXJl</ds:SignatureValue></ds:Signature>
      </ext:ExtensionContent>
    </ext:UBLExtension>
  </ext:UBLExtensions>
  <cbc:UBLVersionID>2.1</cbc:UBLVersionID>
  <cbc:CustomizationID>TR1.2</cbc:CustomizationID>
  <cbc:ProfileID>TICARIFATURA</cbc:ProfileID>
  <cbc:ID>DZZ2024000000777</cbc:ID>
  <cbc:CopyIndicator>false</cbc:CopyIndicator>
  <cbc:UUID>0E7A5C3B-2D41-4F8A-9B6C-71D2E4F0A953</cbc:UUID>
  <cbc:IssueDate>2024-05-02</cbc:IssueDate>
  <cbc:IssueTime>14:03:55</cbc:IssueTime>
  <cbc:InvoiceTypeCode>SATIS</cbc:InvoiceTypeCode>
  <cbc:Note>Yalnız bin yüz sekiz Türk lirası</cbc:Note>
  <cbc:DocumentCurrencyCode>TRY</cbc:DocumentCurrencyCode>
  <cbc:LineCountNumeric>1</cbc:LineCountNumeric>
  <cac:AdditionalDocumentReference>
    <cbc:ID>DZZ2024000000777</cbc:ID>
    <cbc:IssueDate>2024-05-02</cbc:IssueDate>
    <cbc:DocumentType>PDF</cbc:DocumentType>
    <cac:Attachment>
      <cbc:EmbeddedDocumentBinaryObject characterSetCode="UTF-8" encodingCode="Base64" filename="DZZ2024000000777.pdf" mimeCode="application/pdf">)";

const char* const kTail = R"(</cbc:EmbeddedDocumentBinaryObject>
    </cac:Attachment>
  </cac:AdditionalDocumentReference>
  <cac:AccountingSupplierParty>
    <cac:Party>
      <cac:PartyIdentification><cbc:ID schemeID="VKN">1234567890</cbc:ID></cac:PartyIdentification>
      <cac:PartyName><cbc:Name>Örnek Gıda Ticaret A.Ş.</cbc:Name></cac:PartyName>
      <cac:PostalAddress><cbc:CitySubdivisionName>Çankaya</cbc:CitySubdivisionName><cbc:CityName>Ankara</cbc:CityName><cac:Country><cbc:Name>Türkiye</cbc:Name></cac:Country></cac:PostalAddress>
    </cac:Party>
  </cac:AccountingSupplierParty>
  <cac:AccountingCustomerParty>
    <cac:Party>
      <cac:PartyIdentification><cbc:ID schemeID="VKN">9876543210</cbc:ID></cac:PartyIdentification>
      <cac:PartyName><cbc:Name>Müşteri Şirketi Ltd. Şti.</cbc:Name></cac:PartyName>
    </cac:Party>
  </cac:AccountingCustomerParty>
  <cac:TaxTotal>
    <cbc:TaxAmount currencyID="TRY">168.00</cbc:TaxAmount>
  </cac:TaxTotal>
  <cac:LegalMonetaryTotal>
    <cbc:PayableAmount currencyID="TRY">1108.00</cbc:PayableAmount>
  </cac:LegalMonetaryTotal>
  <cac:InvoiceLine>
    <cbc:ID>1</cbc:ID>
    <cbc:InvoicedQuantity unitCode="C62">4</cbc:InvoicedQuantity>
    <cbc:LineExtensionAmount currencyID="TRY">940.00</cbc:LineExtensionAmount>
    <cac:Item><cbc:Name>Çay 1 kg</cbc:Name></cac:Item>
  </cac:InvoiceLine>
</Invoice>
)";

// An invoice of about `bytes` bytes with its attachment on one line, as invoice generators
// embed it. The Base64 text is a block of random characters repeated: the parser's work does
// not depend on its repeating, and a 500 MB invoice is written without being held.
std::string WriteInvoice(std::size_t bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  char pattern[] = "/tmp/dazizud-invoice-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) std::abort();
  close(fd);
  const std::string head = kHead;
  const std::string tail = kTail;
  std::size_t payload = bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 4;
  payload -= payload % 4;
  std::string block(1024 * 1024, 'A');
  std::mt19937_64 engine(7);
  for (char& c : block) c = kAlphabet[engine() % 64];
  std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
  out << head;
  for (std::size_t left = payload; left > 0;) {
    const std::size_t part = std::min(left, block.size());
    out.write(block.data(), static_cast<std::streamsize>(part));
    left -= part;
  }
  out << tail;
  if (!out) std::abort();
  return pattern;
}

std::string OwnPath() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) std::abort();
  return std::string(path, static_cast<std::size_t>(length));
}

// The child's work: one read of the identifiers, checked.
int ReadOnce(const char* path) {
  std::string uuid;
  std::string number;
  dazizud::ReadInvoiceIdentifiers(path, uuid, number);
  return uuid == kUuid && number == kNumber ? 0 : 3;
}

Measured MeasuredOk(const std::vector<std::string>& argv) {
  const Measured measured = RunMeasured(argv);
  if (measured.exit_status != 0) {
    std::fprintf(stderr, "%s failed (exit %d)\n", argv[0].c_str(), measured.exit_status);
    std::exit(2);
  }
  return measured;
}

double MiB(double kilobytes) { return kilobytes / 1024.0; }

}  // namespace

int main(int argc, char** argv) {
  if (const int measured = dazizud::bench::MeasureMain(argc, argv); measured >= 0) return measured;
  if (argc == 3 && std::strcmp(argv[1], "--read") == 0) return ReadOnce(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) return 0;

  int runs = 3;
  std::vector<std::size_t> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      sizes.push_back(std::strtoul(argv[i], nullptr, 10));
    }
  }
  if (sizes.empty()) sizes = {1, 20, 100, 500};

  const std::string self = OwnPath();
  std::vector<double> idle_rss;
  for (int i = 0; i < runs; ++i) idle_rss.push_back(static_cast<double>(MeasuredOk({self, "--idle"}).max_rss_kb));
  const double idle_kb = Median(idle_rss);

  std::printf("medians of %d runs; CPU time = user + system of the whole process, start included\n", runs);
  std::printf("%8s  %12s  %12s  %6s  %16s  %14s\n", "invoice", "read CPU", "xmllint CPU", "ratio", "read peak - idle",
              "xmllint peak");
  bool met = true;
  for (const std::size_t megabytes : sizes) {
    const std::string path = WriteInvoice(megabytes * 1024 * 1024);
    MeasuredOk({self, "--read", path});  // warm-up: the file in the page cache, the check of the result
    std::vector<double> ours_cpu, ours_rss, theirs_cpu, theirs_rss;
    // Alternating runs share whatever else the machine is doing.
    for (int i = 0; i < runs; ++i) {
      const Measured ours = MeasuredOk({self, "--read", path});
      const Measured theirs = MeasuredOk({"/usr/bin/xmllint", "--huge", "--noout", path});
      ours_cpu.push_back(ours.cpu_ms);
      ours_rss.push_back(static_cast<double>(ours.max_rss_kb));
      theirs_cpu.push_back(theirs.cpu_ms);
      theirs_rss.push_back(static_cast<double>(theirs.max_rss_kb));
    }
    std::remove(path.c_str());
    const double ratio = Median(ours_cpu) / Median(theirs_cpu);
    const double above_idle = MiB(Median(ours_rss) - idle_kb);
    met = met && ratio <= 1.0 && above_idle <= kPeakGoalMiB;
    std::printf("%5zu MB  %9.1f ms  %9.1f ms  %5.2fx  %12.1f MiB  %10.1f MiB\n", megabytes, Median(ours_cpu),
                Median(theirs_cpu), ratio, above_idle, MiB(Median(theirs_rss)));
  }
  std::printf("idle peak %.1f MiB; goals: ratio <= 1.00, peak above idle <= %.0f MiB: %s\n", MiB(idle_kb), kPeakGoalMiB,
              met ? "met" : "MISSED");
  return met ? 0 : 1;
}
