// One synchronous SOAP 1.1 exchange: POST a request text under a SOAP action to an endpoint
// and return the answer body. The HTTP implementation is made by NewSoapHttpTransport
// (service/soap_http_transport.h).
//
// A request's body and an answer may each be hundreds of megabytes (an invoice with its
// attachments, the invoice's PDF): a body can be produced piece by piece while it leaves
// (RequestBodySource), and an answer handed on piece by piece as it arrives (AnswerSink), so
// neither is ever held whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "service/soap_errors.h"

namespace dazizud {

// A request body made while it is sent. Its length is known before the first byte leaves
// (the Content-Length); the transport asks for the bytes in order, each once.
class RequestBodySource {
 public:
  virtual ~RequestBodySource() = default;
  // The exact number of bytes Read gives over the whole body.
  virtual std::uint64_t Size() const = 0;
  // Fills buffer with the next bytes, at most capacity (at least 1); 0 once all Size() bytes
  // were given. May raise: the exchange then ends before the body is complete, the
  // connection is closed, and the failure propagates out of Post as it was raised.
  virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

// Where an answer's body goes as it arrives.
class AnswerSink {
 public:
  virtual ~AnswerSink() = default;
  // The declared length of the body, when the answer declares one, before its first byte.
  virtual void Expect(std::uint64_t) {}
  // The next bytes of the body, in order. May raise: the exchange then ends, the connection
  // is closed, and the failure propagates out of Post as it was raised.
  virtual void Take(std::string_view bytes) = 0;
};

// One request, as a value.
struct SoapRequest {
  std::string url = {};     // the endpoint: an absolute http or https URL
  std::string action = {};  // the SOAPAction header's value, without its quotes
  std::string_view body = {};  // the request text (UTF-8), sent byte for byte; outlives the call
  // When set, the body comes from here instead of body; outlives the call. The request then
  // always goes out on a connection of its own (it cannot be read a second time).
  RequestBodySource* body_source = nullptr;
  bool utf8_in_header = true;  // whether the Content-Type names the UTF-8 charset
  // A connection of its own that no other request shares and that closes afterwards, so the
  // request cannot be silently sent a second time (the invoice submission).
  bool fresh_connection = false;
};

class SoapTransport {
 public:
  virtual ~SoapTransport() = default;

  // Sends request and hands the answer body's bytes to answer exactly as they arrive (a SOAP
  // fault with HTTP 500 included), once the answer's status and head were judged. Raises
  // SoapHttpError on failure (the sink may then have taken part of a body); an invalid URL
  // (kInvalidUrl) raises before anything is sent and leaves kept connections as they were.
  // Not thread-safe.
  virtual void Post(const SoapRequest& request, AnswerSink& answer) = 0;

  // The same, returning the whole answer body.
  std::string Post(const SoapRequest& request);

  // Ends the exchange in progress, or else the next one, with a SoapHttpError of kind
  // kAborted; the connection is closed. The one call that may come from any thread or from a
  // signal handler: it only sets a flag, so a run told to stop ends its exchange cleanly
  // instead of being killed in the middle of it.
  virtual void Abort() = 0;
};

}  // namespace dazizud
