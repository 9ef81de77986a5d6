// What the stand-in takes from a submitted UBL-TR invoice: its identity for acceptance and
// what the issued PDF shows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dazizud::standin {

struct InvoiceParty {
  std::string name;        // party name, or first and family name of a person
  std::string tax_number;  // PartyIdentification/ID with schemeID VKN or TCKN
};

struct InvoiceLine {
  std::string name, quantity, unit_code, price, amount, currency;
};

struct Invoice {
  std::string uuid, id, issue_date, profile, type_code;
  InvoiceParty supplier, customer;
  std::vector<InvoiceLine> lines;
  std::string payable_amount, payable_currency;
};

// Reads the invoice from document bytes. The UUID and ID are the root's cbc:UUID and cbc:ID
// children, found by name wherever they stand among the root's children. Returns false and
// sets *error (English, for the fault's long text) when the bytes are not well-formed XML,
// carry a document type declaration, are not a UBL Invoice, or lack a non-empty UUID or ID.
bool ReadInvoice(std::string_view bytes, Invoice* invoice, std::string* error);

}  // namespace dazizud::standin
