/*
 * Judges the invoice number from alicibilgileri.ini and a document's UUID and ID before anything
 * is sent. When one cannot identify an invoice, it throws InvoiceIdentityError with a message
 * naming the source and field. NumberProblem gives the shared reason for both kinds of number, and
 * Shown quotes a value with control bytes masked. Every message ends with kNothingSent.
 */
#include "run/identity_check.h"

#include "text/invoice_identity.h"

namespace dazizud {

namespace {

constexpr const char* kNothingSent = " Hiçbir şey gönderilmedi.";

// The value as a message may show it: control characters (line breaks among them) as "?".
std::string Shown(const std::string& value) {
  std::string shown = value;
  for (char& c : shown) {
    // Bytes of 0x80 and above are left alone, so UTF-8 letters show unchanged; "EXO2024\n1" shows
    // as "EXO2024?1".
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return "\"" + shown + "\"";
}

std::string FileName(const std::string& path) {
  // Both separators count, so a path of either form loses its folders; a name without any
  // separator is returned whole.
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

// Why a number cannot identify an invoice; empty when it can.
std::string NumberProblem(const std::string& number) {
  if (number.empty()) return "boş";
  if (HasXmlSpace(number)) return Shown(number) + " boşluk içeriyor";
  return {};
}

}  // namespace

void CheckReceiverInvoiceNumber(const std::string& invoice_number) {
  const std::string problem = NumberProblem(invoice_number);
  if (problem.empty()) return;
  throw InvoiceIdentityError("alicibilgileri.ini dosyasındaki \"faturano\" değeri " + problem +
                             ": fatura numarası olarak kullanılamaz (PDF dosyasının adı ve entegratörde aranan "
                             "numara odur)." + kNothingSent);
}

void CheckDocumentIdentity(const std::string& document_path, const std::string& uuid, const std::string& id) {
  const std::string where = FileName(document_path) + " belgesindeki";
  // The UUID is judged first, so a document that is bad in both fields is refused for its UUID
  // only.
  if (!HasUuidShape(uuid)) {
    throw InvoiceIdentityError(where + " \"cbc:UUID\" değeri " + (uuid.empty() ? std::string("boş") : Shown(uuid)) +
                               ": bir UUID değil (8-4-4-4-12 biçiminde onaltılık rakamlar beklenir)." + kNothingSent);
  }
  const std::string problem = NumberProblem(id);
  if (!problem.empty()) {
    throw InvoiceIdentityError(where + " \"cbc:ID\" değeri " + problem + ": fatura numarası olarak kullanılamaz." +
                               kNothingSent);
  }
}

}  // namespace dazizud
