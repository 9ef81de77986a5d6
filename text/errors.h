// The failures of the sender. Every failure below the send run is an exception; the run's
// catch-all turns each into its status text and shows the message on a line of the error
// box. Messages are UTF-8 and are the texts a person reads.
#pragma once

#include <stdexcept>
#include <string>

namespace dazizud {

// Base of every failure the sender raises itself.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that exists could not be opened: "Cannot open file "<path>". <reason>".
class FileOpenError : public Error {
 public:
  using Error::Error;
};

// A file could not be created: "Cannot create file "<path>". <reason>".
class FileCreateError : public Error {
 public:
  using Error::Error;
};

// Writing or closing an open file failed; carries the system's error number.
class InOutError : public Error {
 public:
  InOutError(const std::string& message, int code) : Error(message), code_(code) {}
  int code() const { return code_; }

 private:
  int code_;
};

// A child list was asked for an index it does not have: "List index out of bounds (<n>)".
class ListIndexError : public Error {
 public:
  using Error::Error;
};

// An XML text or file could not be loaded, or a node does not hold what was asked of it.
class XmlError : public Error {
 public:
  using Error::Error;
};

// An answer of the integrator that cannot be used (no PDF in it, for instance).
class AnswerError : public Error {
 public:
  using Error::Error;
};

// An invoice number that would name a file outside the PDF folder.
class UnsafeInvoiceNumberError : public Error {
 public:
  using Error::Error;
};

}  // namespace dazizud
