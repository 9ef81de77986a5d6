// The form's SoapTransport1: one blocking HTTP/1.1 exchange per Execute over libcurl, HTTPS
// with the server certificate verified, time-outs and an answer size limit from the
// installation's settings.
//
// On the wire every request is exactly: POST <path> HTTP/1.1, Host, User-Agent: Velmora
// SOAP 1.3, SOAPAction: "<action>" before Content-Type: text/xml; charset="utf-8" (or
// text/xml), Connection: Keep-Alive, Cache-Control: no-cache, Pragma: no-cache,
// Content-Length, an empty line and the body byte for byte. Nothing else: no Accept, no
// Expect, no chunked coding.
//
// Connections: one libcurl handle keeps the connection alive between exchanges to the same
// scheme, host and port, so the login, the lookup and the PDF retrieval share one
// handshake. SetFreshConnection(true) makes the next exchange use a connection of its own
// that is closed afterwards: libcurl silently resends a request whose reused connection died
// before any answer byte, and an invoice must never go out twice by itself. A different
// endpoint, and any failed exchange, close every kept connection. Nothing is ever retried.
//
// Not thread-safe, except Abort(), which may be called from any thread or a signal handler.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include <curl/curl.h>

#include "files/deployment_settings.h"
#include "service/curl_handles.h"
#include "service/tls_verification.h"
#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

class TSoapHttpTransport : public SoapTransport {
 public:
  // Takes TrustedCertificates, AcceptInvalidCertificates, ConnectTimeout, StallTimeout and
  // MaxResponseBytes from the settings; the endpoint comes through SetURL.
  explicit TSoapHttpTransport(const DeploymentSettings& settings);
  ~TSoapHttpTransport() override;
  TSoapHttpTransport(const TSoapHttpTransport&) = delete;
  TSoapHttpTransport& operator=(const TSoapHttpTransport&) = delete;

  // Accepts absolute http and https URLs. Anything else raises ESoapHttpError "Invalid url
  // '<url>' - only supports 'http' and 'https' schemes" (StatusCode 0) and changes nothing.
  // An empty value clears the endpoint. Resets the fresh-connection request.
  void SetURL(const std::string& url) override;
  void SetSoapAction(const std::string& action) override { soap_action_ = action; }
  void SetUseUTF8InHeader(bool use) override { use_utf8_in_header_ = use; }
  void SetFreshConnection(bool fresh) override { fresh_connection_ = fresh; }

  // Posts data_msg as it is (UTF-8 bytes) and appends the answer body to resp.
  // Answers are a status below 300, or 500 (the integrator's SOAP faults). Raises:
  //  - ESoapHttpError "<reason> (<status>) - '<url>'", StatusCode = status, for any other
  //    status; the body is not read and resp is untouched;
  //  - ESoapHttpError "Received content of invalid Content-Type setting: <value> - SOAP
  //    expects "text/xml"", StatusCode 0, when the Content-Type is exactly text/plain or
  //    text/html (any letter case); resp then holds the whole body;
  //  - ESoapHttpError "<what happened> - URL:<url> - SOAPAction:<action>", StatusCode = the
  //    libcurl error code (never 0), when the connection, TLS, a time-out or the size limit
  //    ends the exchange; resp may hold part of the body;
  //  - EAbort when Abort() was called.
  // The fresh-connection request holds for this one exchange.
  void Execute(const std::string& data_msg, std::string& resp) override;

  // Ends the exchange in progress, or else the next one, with EAbort.
  void Abort() { abort_requested_.store(true); }

 private:
  // What the callbacks learn about the answer during one exchange.
  struct Exchange {
    std::string* resp = nullptr;
    std::uint64_t body_bytes = 0;
    int status = 0;
    std::string reason;
    std::optional<std::string> content_type;
    std::optional<ESoapHttpError> failure;  // set by a callback that stopped the transfer
    // Stall watch: starts once request bytes go out, restarts with every byte either way.
    curl_off_t uploaded = 0;
    std::optional<std::chrono::steady_clock::time_point> last_activity;
  };

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  void PrepareHandle(const std::string& data_msg, CurlSlist& headers, bool fresh);
  [[noreturn]] void Fail(CURLcode code);
  ESoapHttpError TransferError(const std::string& what, int code) const;
  void Disconnect() { handle_.reset(); }

  TlsPolicy tls_;
  std::string system_ca_folder_;  // libcurl's hashed authority folder, empty when it has none
  long connect_timeout_;
  long stall_timeout_;
  std::uint64_t max_response_bytes_;

  std::string url_;
  std::string origin_;  // scheme://host:port of url_, which decides whether to keep connections
  std::string soap_action_;
  bool use_utf8_in_header_ = true;
  bool fresh_connection_ = false;
  std::atomic<bool> abort_requested_{false};

  CurlEasy handle_;  // null while disconnected
  Exchange exchange_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

// The transport of this system, with no endpoint yet (SetURL gives it one).
std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings);

}  // namespace dazizud
