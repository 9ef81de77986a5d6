// The failures of an HTTP exchange with the integrator, as values: what kind of failure it was
// and what it concerned are fields, and the message a person reads is built from them in one
// place (soap_errors.cpp). Nothing needs to read a message back.
#pragma once

#include <string>

#include "base/errors.h"

namespace dazizud {

enum class ExchangeFailureKind {
  kInvalidUrl,          // the endpoint is no absolute http or https URL; nothing was sent
  kHttpStatus,          // the answer's status is 300 or more and not 500; its body is not read
  kRefusedContentType,  // the answer is a web page or a plain text, no SOAP answer
  kConnection,          // the name, connecting, sending or receiving failed
  kTls,                 // the handshake, the server's certificate, or the authorities to trust
  kTimeout,             // the connect time-out, or less than kStallBytes moved in the stall time-out
  kSizeLimit,           // the answer's header or body is larger than allowed
  kFraming,             // the answer's framing is refused or broken (service/answer_framing.h)
  kAborted,             // SoapTransport::Abort() ended the exchange
};

// What a failed exchange concerned. The fields a kind does not fill stay empty or 0.
struct ExchangeFailure {
  ExchangeFailureKind kind = ExchangeFailureKind::kConnection;
  int http_status = 0;  // kHttpStatus: the answer's status
  int system_code = 0;  // the connection, TLS, time-out, size and framing kinds: the HTTP stack's error number, never 0
  std::string url;      // the endpoint the request went to (or was meant to)
  std::string action;   // its SOAP action
  std::string proxy;    // the proxy on the way, without user name or password; empty when direct
  // The cause's own words: the reason phrase (kHttpStatus), the Content-Type's value
  // (kRefusedContentType), or what the HTTP stack or our rule said happened.
  std::string cause;
};

// A failed or aborted exchange. what() is, byte for byte:
//  - kInvalidUrl: "Invalid url '<url>' - only supports 'http' and 'https' schemes";
//  - kHttpStatus: "<cause> (<http_status>) - '<url>'";
//  - kRefusedContentType: "Received content of invalid Content-Type setting: <cause> - SOAP
//    expects "text/xml"";
//  - kAborted: "Operation aborted";
//  - every other kind: "<cause>[ (proxy <proxy>)] - URL:<url> - SOAPAction:<action>".
class SoapHttpError : public Error {
 public:
  explicit SoapHttpError(ExchangeFailure failure);

  ExchangeFailureKind kind() const { return failure_.kind; }
  int http_status() const { return failure_.http_status; }
  int system_code() const { return failure_.system_code; }
  const std::string& url() const { return failure_.url; }
  const std::string& action() const { return failure_.action; }
  const std::string& proxy() const { return failure_.proxy; }
  const std::string& cause() const { return failure_.cause; }

  // what() without the endpoint and action a transfer failure names after " - URL:": short
  // enough for a journal line, and still saying which proxy was on the way.
  std::string Summary() const;

 private:
  ExchangeFailure failure_;
};

}  // namespace dazizud
