// Every path the sender uses, under the deployment's working folder. The names below it are
// the ones the point-of-sale system writes; the sender never creates a folder.
#pragma once

#include <string>

#include "base/errors.h"
#include "platform/path_join.h"

namespace dazizud {

class WorkingFolder {
 public:
  explicit WorkingFolder(std::string root) : root_(NativePath(root)) {}

  const std::string& Root() const { return root_; }
  std::string SettingsFile() const { return Join("Velmora.ini"); }
  std::string ReceiverFile() const { return Join("alicibilgileri.ini"); }
  std::string Outbox() const { return Join("GonderilecekDAzizudlar"); }
  std::string PdfFolder() const { return Join("Faturalar"); }
  std::string FirstDealerLogo() const { return Join("Icons/bayi_velmora.png"); }
  std::string SecondDealerLogo() const { return Join("Icons/bayi_korvena.png"); }
  std::string LookupAnswerFile() const { return Join("mukellef1.xml"); }
  std::string PdfTextFile() const { return Join("pdfdosyasi.txt"); }
  std::string ExternalPdfTool() const { return Join("DuvIveZiz.exe"); }

  // "Faturalar/" + invoice number + ".pdf" (with the system's separators); a backslash in
  // the number separates folders as "/" does. The caller checks the number with CheckInvoiceNumber first.
  std::string PdfPath(const std::string& invoice_number) const;

 private:
  std::string Join(const std::string& name) const { return JoinPath(root_, name); }
  std::string root_;
};

// An invoice number under which no PDF could be stored.
class UnsafeInvoiceNumberError : public Error {
 public:
  using Error::Error;
};

// Raises UnsafeInvoiceNumberError, with a Turkish text that names the number and the
// reason, when the number, read with backslashes as "/", starts with "/" or has a ".."
// component (it would name a file outside the PDF folder), or when one of its components
// (the last with ".pdf") cannot be a file name on this system: longer than the file system
// allows, a character or a name the system forbids, or a path too long for the sender's
// temporary beside it (platform/file_names.h). Asked before anything is sent, so no invoice
// is accepted whose PDF could not be stored.
void CheckInvoiceNumber(const WorkingFolder& folder, const std::string& invoice_number);

}  // namespace dazizud
