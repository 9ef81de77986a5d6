/*
 * Builds PDF paths from invoice numbers and refuses numbers whose PDF could not be stored under
 * the PDF folder. Both functions read a backslash as "/". CheckInvoiceNumber splits the number
 * into components and rejects a leading "/" or any "..". It then asks ProblemOfFileName about each
 * component inside the folder built so far.
 */
#include "files/working_folder.h"

#include <algorithm>
#include <vector>

#include "platform/file_names.h"

namespace dazizud {

namespace {

std::string WithSlashes(std::string number) {
  std::replace(number.begin(), number.end(), '\\', '/');
  return number;
}

// The text as a message may show it: a control character (a NUL would end the message) as "?".
std::string Printable(std::string text) {
  // Only bytes below 0x20 are replaced; the bytes of multibyte characters are 0x80 and above and
  // pass unchanged.
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 0x20) c = '?';
  }
  return text;
}

// Marked noreturn, so the switch cases below that call it need no break.
[[noreturn]] void RefuseInvoiceNumber(const std::string& invoice_number, const std::string& reason) {
  throw UnsafeInvoiceNumberError("Fatura numarası \"" + Printable(invoice_number) + "\" kullanılamaz: " +
                                 Printable(reason) + ". Hiçbir şey gönderilmedi.");
}

}  // namespace

std::string WorkingFolder::PdfPath(const std::string& invoice_number) const {
  return JoinPath(PdfFolder(), WithSlashes(invoice_number) + ".pdf");
}

void CheckInvoiceNumber(const WorkingFolder& folder, const std::string& invoice_number) {
  const std::string path = WithSlashes(invoice_number);
  constexpr const char* kOutside = "PDF dosyası Faturalar klasörünün dışına düşer";
  if (!path.empty() && path.front() == '/') RefuseInvoiceNumber(invoice_number, kOutside);
  std::vector<std::string> components;
  std::size_t start = 0;
  // The <= keeps an empty last component: "a/" gives "a" and "", and an empty number gives one
  // empty component, which then becomes ".pdf".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    components.push_back(path.substr(start, slash - start));
    if (components.back() == "..") RefuseInvoiceNumber(invoice_number, kOutside);
    start = slash + 1;
  }
  components.back() += ".pdf";
  std::string parent = folder.PdfFolder();
  for (const std::string& name : components) {
    switch (ProblemOfFileName(parent, name)) {
      case FileNameProblem::kNone:
        break;
      case FileNameProblem::kTooLong:
        RefuseInvoiceNumber(invoice_number, "\"" + name + "\" bu dosya sisteminde bir dosya adı için çok uzun");
      case FileNameProblem::kForbiddenCharacter:
        RefuseInvoiceNumber(invoice_number, "\"" + name + "\" bu sistemde dosya adlarında kullanılamayan bir karakter içeriyor");
      case FileNameProblem::kReservedName:
        RefuseInvoiceNumber(invoice_number, "\"" + name + "\" bu sistemde bir aygıt adıdır");
      case FileNameProblem::kPathTooLong:
        RefuseInvoiceNumber(invoice_number, "PDF dosyasının yolu bu sistem için çok uzun");
    }
    // Each name is checked inside its real parent, so the path-length check sees the whole path up
    // to that component.
    parent = JoinPath(parent, name);
  }
}

}  // namespace dazizud
