// A small UBL-TR invoice for the tests of the real programs: ext:UBLExtensions first, so
// the invoice number is root child 4 and the UUID root child 6.
#pragma once

#include <random>
#include <string>

namespace dazizud::testing {

// Inserts number as cbc:ID and uuid as cbc:UUID as given, without XML escaping. Counting root
// children from 0, cbc:ID is child 4 and cbc:UUID child 6, because UBLExtensions, UBLVersionID,
// CustomizationID and ProfileID come first. The party and item names hold Turkish letters outside
// ASCII. The line of 2 at 50.00 gives the 100.00 line amount.
inline std::string SmallInvoice(const std::string& uuid, const std::string& number) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Invoice xmlns=\"urn:oasis:names:specification:ubl:schema:xsd:Invoice-2\"\n"
         "  xmlns:cac=\"urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2\"\n"
         "  xmlns:cbc=\"urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2\"\n"
         "  xmlns:ext=\"urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2\">\n"
         "  <ext:UBLExtensions><ext:UBLExtension><ext:ExtensionContent/></ext:UBLExtension></ext:UBLExtensions>\n"
         "  <cbc:UBLVersionID>2.1</cbc:UBLVersionID>\n"
         "  <cbc:CustomizationID>TR1.2</cbc:CustomizationID>\n"
         "  <cbc:ProfileID>TEMELFATURA</cbc:ProfileID>\n"
         "  <cbc:ID>" +
         number +
         "</cbc:ID>\n"
         "  <cbc:CopyIndicator>false</cbc:CopyIndicator>\n"
         "  <cbc:UUID>" +
         uuid +
         "</cbc:UUID>\n"
         "  <cbc:IssueDate>2024-05-17</cbc:IssueDate>\n"
         "  <cbc:InvoiceTypeCode>SATIS</cbc:InvoiceTypeCode>\n"
         "  <cbc:DocumentCurrencyCode>TRY</cbc:DocumentCurrencyCode>\n"
         "  <cac:AccountingSupplierParty><cac:Party>\n"
         "    <cac:PartyIdentification><cbc:ID schemeID=\"VKN\">1234567803</cbc:ID></cac:PartyIdentification>\n"
         "    <cac:PartyName><cbc:Name>Velmora Gıda Ltd. Şti.</cbc:Name></cac:PartyName>\n"
         "  </cac:Party></cac:AccountingSupplierParty>\n"
         "  <cac:AccountingCustomerParty><cac:Party>\n"
         "    <cac:PartyIdentification><cbc:ID schemeID=\"VKN\">1288331521</cbc:ID></cac:PartyIdentification>\n"
         "    <cac:PartyName><cbc:Name>Örnek Işık A.Ş.</cbc:Name></cac:PartyName>\n"
         "  </cac:Party></cac:AccountingCustomerParty>\n"
         "  <cac:LegalMonetaryTotal>\n"
         "    <cbc:LineExtensionAmount currencyID=\"TRY\">100.00</cbc:LineExtensionAmount>\n"
         "    <cbc:PayableAmount currencyID=\"TRY\">118.00</cbc:PayableAmount>\n"
         "  </cac:LegalMonetaryTotal>\n"
         "  <cac:InvoiceLine>\n"
         "    <cbc:ID>1</cbc:ID>\n"
         "    <cbc:InvoicedQuantity unitCode=\"C62\">2</cbc:InvoicedQuantity>\n"
         "    <cbc:LineExtensionAmount currencyID=\"TRY\">100.00</cbc:LineExtensionAmount>\n"
         "    <cac:Item><cbc:Name>Çay bardağı</cbc:Name></cac:Item>\n"
         "    <cac:Price><cbc:PriceAmount currencyID=\"TRY\">50.00</cbc:PriceAmount></cac:Price>\n"
         "  </cac:InvoiceLine>\n"
         "</Invoice>\n";
}

// The small invoice made large by one attachment of about `bytes` random Base64 characters on
// one line, as real invoices carry a PDF copy of themselves.
inline std::string InvoiceWithAttachment(const std::string& uuid, const std::string& number, std::size_t bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Rounded down to whole groups of four, so no '=' padding is needed: a request for 1001 gives
  // 1000 characters, and any request under 4 gives an empty attachment.
  std::string attachment(bytes / 4 * 4, 'A');
  // The fixed seed makes every call of the same size produce the same characters.
  std::mt19937 random(7);
  // mt19937 yields 32-bit values, so % 64 keeps the low six bits and picks each of the 64
  // characters equally often.
  for (char& c : attachment) c = kAlphabet[random() % 64];
  std::string invoice = SmallInvoice(uuid, number);
  // The reference's cbc:ID repeats the invoice UUID.
  const std::string reference =
      "  <cac:AdditionalDocumentReference><cbc:ID>" + uuid +
      "</cbc:ID><cbc:IssueDate>2024-05-17</cbc:IssueDate><cac:Attachment>"
      "<cbc:EmbeddedDocumentBinaryObject characterSetCode=\"UTF-8\" encodingCode=\"Base64\" "
      "filename=\"ek.pdf\" mimeCode=\"application/pdf\">" +
      attachment +
      "</cbc:EmbeddedDocumentBinaryObject></cac:Attachment></cac:AdditionalDocumentReference>\n";
  // The reference goes before the supplier party, among the header elements where UBL places
  // AdditionalDocumentReference. If SmallInvoice ever lost that exact line, find would give npos
  // and insert would throw std::out_of_range.
  invoice.insert(invoice.find("  <cac:AccountingSupplierParty>"), reference);
  return invoice;
}

}  // namespace dazizud::testing
