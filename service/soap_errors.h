// The failures of an HTTP exchange with the integrator.
#pragma once

#include <string>

#include "base/errors.h"

namespace dazizud {

// A failed exchange: the message says what happened, StatusCode is the HTTP status, the
// transport's error number, or 0, as the raising place documents.
class ESoapHttpError : public Error {
 public:
  ESoapHttpError(const std::string& message, int status_code) : Error(message), StatusCode(status_code) {}
  int StatusCode;
};

// An exchange that was cancelled: "Operation aborted".
class EAbort : public Error {
 public:
  EAbort() : Error("Operation aborted") {}
};

}  // namespace dazizud
