// Reading the identifiers of a 20 MB invoice, side by side with libxml2's own command line
// tool on the same file. Run:
//   build/bench/invoice_document_bench [runs]
// The invoice is UBL-TR shaped and made large by an embedded Base64 PDF, as real invoices
// carry PDFs and XSLT sheets. Goal: ReadInvoiceIdentifiers takes at most 1.5 x the time of
// `xmllint --huge --noout` (which includes that tool's process start, a few milliseconds).
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "files/invoice_document.h"
#include "bench/sample_figures.h"

extern char** environ;

namespace {

using dazizud::bench::Median;

constexpr std::size_t kInvoiceBytes = 20u * 1024 * 1024;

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

// Base64 of random bytes, one line, as invoice generators embed attachments.
std::string RandomBase64(std::size_t length) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::mt19937_64 engine(7);
  std::string text(length, 'A');
  for (std::size_t i = 0; i < length; ++i) text[i] = kAlphabet[engine() % 64];
  return text;
}

std::string WriteInvoice() {
  char pattern[] = "/tmp/dazizud-invoice-bench-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) std::abort();
  close(fd);
  const std::string head = kHead;
  const std::string tail = kTail;
  std::size_t payload = kInvoiceBytes - head.size() - tail.size();
  payload -= payload % 4;
  std::ofstream out(pattern, std::ios::binary | std::ios::trunc);
  out << head << RandomBase64(payload) << tail;
  if (!out) std::abort();
  return pattern;
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunXmllint(const std::string& path) {
  std::vector<std::string> arguments = {"xmllint", "--huge", "--noout", path};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  if (posix_spawnp(&child, "xmllint", nullptr, nullptr, argv.data(), environ) != 0) {
    std::fprintf(stderr, "xmllint could not be started (package libxml2-utils)\n");
    std::exit(2);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "xmllint failed on %s\n", path.c_str());
    std::exit(2);
  }
}

long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  const std::string path = WriteInvoice();
  std::string uuid;
  std::string id;
  const long idle_kb = PeakKilobytes();
  dazizud::ReadInvoiceIdentifiers(path, uuid, id);  // warm-up, also checks the result
  const long peak_kb = PeakKilobytes();
  if (uuid != "0E7A5C3B-2D41-4F8A-9B6C-71D2E4F0A953" || id != "DZZ2024000000777") {
    std::fprintf(stderr, "wrong identifiers: %s %s\n", uuid.c_str(), id.c_str());
    return 2;
  }
  RunXmllint(path);  // warm-up

  // Alternating runs share whatever else the machine is doing.
  std::vector<double> ours;
  std::vector<double> theirs;
  for (int i = 0; i < runs; ++i) {
    ours.push_back(Seconds([&] { dazizud::ReadInvoiceIdentifiers(path, uuid, id); }));
    theirs.push_back(Seconds([&] { RunXmllint(path); }));
  }
  std::remove(path.c_str());

  const double our_median = Median(ours);
  const double their_median = Median(theirs);
  const double ratio = our_median / their_median;
  std::printf("invoice: %zu bytes, %d runs each, medians\n", kInvoiceBytes, runs);
  std::printf("ReadInvoiceIdentifiers        %8.1f ms\n", our_median * 1e3);
  std::printf("xmllint --huge --noout        %8.1f ms\n", their_median * 1e3);
  std::printf("ratio                         %8.2f x (goal <= 1.50): %s\n", ratio, ratio <= 1.5 ? "met" : "MISSED");
  std::printf("peak memory growth of a read  %8.1f MB (%.2f x the invoice)\n", (peak_kb - idle_kb) / 1024.0,
              (peak_kb - idle_kb) * 1024.0 / static_cast<double>(kInvoiceBytes));
  return ratio <= 1.5 ? 0 : 1;
}
