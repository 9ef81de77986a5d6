// One synchronous SOAP 1.1 exchange: POST a request text under a SOAP action to the
// endpoint and append the answer body to the caller's buffer.
#pragma once

#include <string>

#include "service/soap_errors.h"

namespace dazizud {

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;

  // Parses and keeps the endpoint. Raises ESoapHttpError "Invalid url '<url>' - only supports
  // 'http' and 'https' schemes" (StatusCode 0) and keeps the previous state when the value is
  // not an http or https URL.
  virtual void SetURL(const std::string& url) = 0;
  virtual void SetSoapAction(const std::string& action) = 0;
  virtual void SetUseUTF8InHeader(bool use) = 0;
  // When true, the next Execute opens a connection of its own and never reuses one, so the
  // request cannot be silently sent a second time. Setting the URL resets it to false.
  virtual void SetFreshConnection(bool fresh) = 0;

  // Sends data_msg (UTF-8) and appends the answer body to resp. Raises ESoapHttpError or
  // EAbort on failure; resp may then hold part of the body.
  virtual void Execute(const std::string& data_msg, std::string& resp) = 0;
};

}  // namespace dazizud
