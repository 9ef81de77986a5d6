#include "files/working_folder.h"

#include <algorithm>

namespace dazizud {

namespace {

std::string WithSlashes(std::string number) {
  std::replace(number.begin(), number.end(), '\\', '/');
  return number;
}

}  // namespace

std::string WorkingFolder::PdfPath(const std::string& invoice_number) const {
  return PdfFolder() + "/" + WithSlashes(invoice_number) + ".pdf";
}

void CheckInvoiceNumber(const std::string& invoice_number) {
  const std::string path = WithSlashes(invoice_number);
  const std::string message = "The invoice number \"" + invoice_number + "\" names a file outside the PDF folder";
  if (!path.empty() && path.front() == '/') throw UnsafeInvoiceNumberError(message);
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (path.compare(start, slash - start, "..") == 0) throw UnsafeInvoiceNumberError(message);
    start = slash + 1;
  }
}

}  // namespace dazizud
