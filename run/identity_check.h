// The identities the send journal and the PDF look-up rest on, judged before the login: an
// invoice that could not be recognised again after a lost answer is never sent.
#pragma once

#include <string>

#include "base/errors.h"

namespace dazizud {

// A UUID or an invoice number that cannot serve as an invoice's identity.
class InvoiceIdentityError : public Error {
 public:
  using Error::Error;
};

// Raises InvoiceIdentityError, with a Turkish text naming alicibilgileri.ini and "faturano",
// when the invoice number is empty or holds white space: it is the PDF's name and the key
// the PDF is searched under.
void CheckReceiverInvoiceNumber(const std::string& invoice_number);

// Raises InvoiceIdentityError, with a Turkish text naming the document's file and the field
// ("cbc:UUID", "cbc:ID"), when the UUID (white space around it already trimmed) does not have
// the 8-4-4-4-12 hexadecimal form, or the document's number is empty or holds white space.
void CheckDocumentIdentity(const std::string& document_path, const std::string& uuid, const std::string& id);

}  // namespace dazizud
