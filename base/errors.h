// The failures every layer of the sender shares. Every failure below the send run is an
// exception; the run's catch-all turns each into its status text and shows the message on a
// line of the error box. Messages are UTF-8 and are the texts a person reads.
//
// Failures that belong to one layer live beside it: XmlError and ListIndexError in
// xml/xml_errors.h, FolderReadError in platform/folder_listing.h, SoapHttpError (an aborted
// exchange included) in service/soap_errors.h, AnswerError in service/answer_judging.h,
// UnsafeInvoiceNumberError in files/working_folder.h.
#pragma once

#include <stdexcept>
#include <string>

namespace dazizud {

// Base of every failure the sender raises itself.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ~Error() override;
};

// A file that exists could not be opened: "Cannot open file "<path>". <reason>"; carries
// the system's error number (0 when there is none).
class FileOpenError : public Error {
 public:
  explicit FileOpenError(const std::string& message, int code = 0) : Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// A file could not be created: "Cannot create file "<path>". <reason>".
class FileCreateError : public Error {
 public:
  using Error::Error;
};

// Reading, writing or closing an open file failed; carries the system's error number.
class InOutError : public Error {
 public:
  InOutError(const std::string& message, int code) : Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

}  // namespace dazizud
