// A large invoice for the whole-run benchmarks: the small test invoice made large by one
// attachment of random Base64 text on one line, as real invoices carry a PDF copy.
#pragma once

#include <random>
#include <string>

#include "tests/support/invoice_fixture.h"

namespace dazizud::bench {

// The small test invoice with an attachment of about `bytes` Base64 characters.
inline std::string LargeInvoice(const std::string& uuid, const std::string& number, std::size_t bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string attachment(bytes / 4 * 4, 'A');
  std::mt19937 random(7);
  for (char& c : attachment) c = kAlphabet[random() % 64];
  std::string invoice = testing::SmallInvoice(uuid, number);
  const std::string reference =
      "  <cac:AdditionalDocumentReference><cbc:ID>" + uuid +
      "</cbc:ID><cbc:IssueDate>2024-05-17</cbc:IssueDate><cac:Attachment>"
      "<cbc:EmbeddedDocumentBinaryObject characterSetCode=\"UTF-8\" encodingCode=\"Base64\" "
      "filename=\"ek.pdf\" mimeCode=\"application/pdf\">" + attachment +
      "</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></cac:AdditionalDocumentReference>\n";
  invoice.insert(invoice.find("  <cac:AccountingSupplierParty>"), reference);
  return invoice;
}

}  // namespace dazizud::bench
