// The HTTP transport on Linux: libcurl over OpenSSL. The wire, the rules and the failures are
// those of service/soap_http_transport.h. Not thread-safe, except Abort(), which may be called
// from any thread or a signal handler.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "service/answer_framing.h"
#include "service/curl_handles.h"
#include "service/http_exchange_rules.h"
#include "service/tls_verification.h"
#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

class CurlTransport : public SoapTransport {
 public:
  explicit CurlTransport(const TransportSettings& settings);
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  // Posts the body as it is (UTF-8 bytes): from the caller's text, which libcurl reads in
  // place, or from its source piece by piece as libcurl sends it.
  using SoapTransport::Post;
  void Post(const SoapRequest& request, AnswerSink& answer) override;
  void Abort() override { stop_.Set(); }

 private:
  // What the callbacks learn about the answer during one exchange.
  struct Exchange {
    explicit Exchange(long stall_timeout) : watch(stall_timeout) {}
    ExchangeFailures failures;
    AnswerSink* answer = nullptr;
    RequestBodySource* body_source = nullptr;  // of a body made while it is sent
    std::exception_ptr raised;  // what the answer's sink or the body's source raised
    std::uint64_t body_bytes = 0;
    int status = 0;
    std::string reason;
    std::optional<std::string> content_type;
    std::optional<SoapHttpError> failure;  // set by a callback that stopped the transfer
    std::uint64_t header_bytes = 0;
    bool header_complete = false;  // the empty line after the final answer's headers came
    std::vector<std::pair<std::string, std::string>> fields;  // of the answer whose head is arriving
    AnswerFraming framing;  // of the final answer, once its head is complete
    StallWatch watch;
    curl_off_t uploaded = 0;
    std::uint64_t told_the_watch = 0;  // of Moved(): the bytes the watch has counted
    std::uint64_t Moved() const { return header_bytes + body_bytes + static_cast<std::uint64_t>(uploaded); }
  };

  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  static size_t OnBodyRead(char* buffer, size_t size, size_t count, void* self);
  static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

  // The server and the way to it of request's URL; raises kInvalidUrl for a URL that is no
  // absolute http or https URL.
  ConnectionTarget TargetOf(const SoapRequest& request) const;
  void PrepareHandle(const SoapRequest& request, const std::string& proxy, CurlSlist& headers);
  [[noreturn]] void Fail(CURLcode code);
  void Disconnect() { handle_.reset(); }

  TlsPolicy tls_;
  std::string system_ca_folder_;  // libcurl's hashed authority folder, empty when it has none
  long connect_timeout_;
  long stall_timeout_;
  std::uint64_t max_response_bytes_;
  std::string proxy_setting_;  // TransportSettings::proxy

  KeptConnections kept_;
  StopRequest stop_;
  CurlEasy handle_;  // null while disconnected; closing it closes the connection it keeps
  Exchange exchange_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};

}  // namespace dazizud
