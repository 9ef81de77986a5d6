// One synchronous SOAP 1.1 exchange: POST a request text under a SOAP action to the
// endpoint and append the answer body to the caller's buffer. The HTTP implementation is
// made by NewSoapHttpTransport (service/soap_http_transport.h).
#pragma once

#include <string>

#include "service/soap_errors.h"

namespace dazizud {

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;

  // Parses and keeps the endpoint. Accepts absolute http and https URLs; anything else
  // raises ESoapHttpError "Invalid url '<url>' - only supports 'http' and 'https' schemes"
  // (StatusCode 0) and keeps the previous state. An empty value clears the endpoint. Resets
  // the fresh-connection request.
  virtual void SetURL(const std::string& url) = 0;
  virtual void SetSoapAction(const std::string& action) = 0;
  // Whether the Content-Type names the UTF-8 charset.
  virtual void SetUseUTF8InHeader(bool use) = 0;
  // When true, the next Execute opens a connection of its own and never reuses one, so the
  // request cannot be silently sent a second time. Setting the URL resets it to false.
  virtual void SetFreshConnection(bool fresh) = 0;

  // Sends data_msg (UTF-8) and appends the answer body to resp. Raises ESoapHttpError or
  // EAbort on failure; resp may then hold part of the body. Not thread-safe.
  virtual void Execute(const std::string& data_msg, std::string& resp) = 0;

  // Ends the exchange in progress, or else the next one, with EAbort; the connection is
  // closed. The one call that may come from any thread or from a signal handler: it only
  // sets a flag, so a run told to stop ends its exchange cleanly instead of being killed
  // in the middle of it.
  virtual void Abort() = 0;
};

}  // namespace dazizud
