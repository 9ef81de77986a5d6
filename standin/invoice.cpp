/*
 * Turns the bytes of a UBL invoice into an Invoice value. ReadInvoice parses the XML and checks
 * that the root is an Invoice in the UBL Invoice-2 namespace. It then requires a non-empty UUID
 * and ID; every other field is read without checks. Cbc fetches a direct cbc child's text trimmed
 * of surrounding whitespace, and ReadParty and ReadLine apply it to the party and line elements.
 */
#include "standin/invoice.h"

#include "standin/xml_tree.h"

namespace dazizud::standin {
namespace {

constexpr const char* kInvoiceNs = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr const char* kCbc = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
constexpr const char* kCac = "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";

// Strips spaces, tabs, CR and LF at both ends, so " \t12.50\n" becomes "12.50"; an empty or
// all-whitespace input gives an empty string.
std::string Trimmed(std::string s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Cbc(const xmlNode* parent, const char* name) { return Trimmed(Text(ChildElement(parent, name, kCbc))); }

// Reads the cac:Party under a supplier or customer role element; without that Party both fields
// stay empty.
InvoiceParty ReadParty(const xmlNode* role) {
  InvoiceParty party;
  const xmlNode* p = ChildElement(role, "Party", kCac);
  if (p == nullptr) return party;
  party.name = Trimmed(PathText(p, {"PartyName", "Name"}));
  // Falls back to the person's first and family names. Trimming drops the joining space when one
  // name is missing, so a family name "Yılmaz" alone gives "Yılmaz", and neither name gives an
  // empty string.
  if (party.name.empty()) {
    const xmlNode* person = ChildElement(p, "Person", kCac);
    party.name = Trimmed(Cbc(person, "FirstName") + " " + Cbc(person, "FamilyName"));
  }
  // The first PartyIdentification whose ID has schemeID VKN or TCKN wins; identifications under
  // any other scheme are skipped.
  for (xmlNode* child = p->children; child != nullptr; child = child->next) {
    if (child->type != XML_ELEMENT_NODE || LocalName(child) != "PartyIdentification") continue;
    const xmlNode* id = ChildElement(child, "ID", kCbc);
    const std::string scheme = Attribute(id, "schemeID");
    if (scheme == "VKN" || scheme == "TCKN") {
      party.tax_number = Trimmed(Text(id));
      break;
    }
  }
  return party;
}

InvoiceLine ReadLine(const xmlNode* line) {
  InvoiceLine out;
  const xmlNode* quantity = ChildElement(line, "InvoicedQuantity", kCbc);
  out.quantity = Trimmed(Text(quantity));
  out.unit_code = Attribute(quantity, "unitCode");
  out.name = Cbc(ChildElement(line, "Item", kCac), "Name");
  const xmlNode* price = ChildElement(ChildElement(line, "Price", kCac), "PriceAmount", kCbc);
  out.price = Trimmed(Text(price));
  const xmlNode* amount = ChildElement(line, "LineExtensionAmount", kCbc);
  out.amount = Trimmed(Text(amount));
  out.currency = Attribute(amount, "currencyID");
  return out;
}

}  // namespace

// Clears *invoice first, so a false return never leaves fields from an earlier document behind. On
// success, only the UUID and ID are known to be non-empty.
bool ReadInvoice(std::string_view bytes, Invoice* invoice, std::string* error) {
  *invoice = Invoice{};
  XmlDoc doc = ParseXml(bytes, error);
  if (!doc) return false;
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (LocalName(root) != "Invoice" || NamespaceOf(root) != kInvoiceNs) {
    *error = "the document is not a UBL Invoice (root element " + LocalName(root) + ")";
    return false;
  }
  invoice->uuid = Cbc(root, "UUID");
  invoice->id = Cbc(root, "ID");
  if (invoice->uuid.empty() || invoice->id.empty()) {
    *error = "the invoice has no UUID or no ID";
    return false;
  }
  invoice->issue_date = Cbc(root, "IssueDate");
  invoice->profile = Cbc(root, "ProfileID");
  invoice->type_code = Cbc(root, "InvoiceTypeCode");
  invoice->supplier = ReadParty(ChildElement(root, "AccountingSupplierParty", kCac));
  invoice->customer = ReadParty(ChildElement(root, "AccountingCustomerParty", kCac));
  // Lines come only from the root's direct InvoiceLine children, kept in document order.
  for (xmlNode* child = root->children; child != nullptr; child = child->next)
    if (child->type == XML_ELEMENT_NODE && LocalName(child) == "InvoiceLine") invoice->lines.push_back(ReadLine(child));
  const xmlNode* payable = ChildElement(ChildElement(root, "LegalMonetaryTotal", kCac), "PayableAmount", kCbc);
  invoice->payable_amount = Trimmed(Text(payable));
  invoice->payable_currency = Attribute(payable, "currencyID");
  return true;
}

}  // namespace dazizud::standin
