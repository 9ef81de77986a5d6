// One synchronous SOAP 1.1 exchange: POST a request text under a SOAP action to an endpoint
// and return the answer body. The HTTP implementation is made by NewSoapHttpTransport
// (service/soap_http_transport.h).
#pragma once

#include <string>
#include <string_view>

#include "service/soap_errors.h"

namespace dazizud {

// One request, as a value.
struct SoapRequest {
  std::string url = {};     // the endpoint: an absolute http or https URL
  std::string action = {};  // the SOAPAction header's value, without its quotes
  std::string_view body = {};  // the request text (UTF-8), sent byte for byte; outlives the call
  bool utf8_in_header = true;  // whether the Content-Type names the UTF-8 charset
  // A connection of its own that no other request shares and that closes afterwards, so the
  // request cannot be silently sent a second time (the invoice submission).
  bool fresh_connection = false;
};

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;

  // Sends request and returns the answer body's bytes exactly as they arrived (a SOAP fault
  // with HTTP 500 included). Raises SoapHttpError on failure; an invalid URL (kInvalidUrl)
  // raises before anything is sent and leaves kept connections as they were. Not
  // thread-safe.
  virtual std::string Post(const SoapRequest& request) = 0;

  // Ends the exchange in progress, or else the next one, with a SoapHttpError of kind
  // kAborted; the connection is closed. The one call that may come from any thread or from a
  // signal handler: it only sets a flag, so a run told to stop ends its exchange cleanly
  // instead of being killed in the middle of it.
  virtual void Abort() = 0;
};

}  // namespace dazizud
