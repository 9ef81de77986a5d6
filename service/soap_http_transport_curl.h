// The HTTP transport on Linux: libcurl over OpenSSL. The wire, the rules and the failure
// texts are those of service/soap_http_transport.h. Not thread-safe, except Abort(), which
// may be called from any thread or a signal handler.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <curl/curl.h>

#include "service/answer_framing.h"
#include "service/curl_handles.h"
#include "service/tls_verification.h"
#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

class TSoapHttpTransport : public SoapTransport {
 public:
  // The endpoint comes through SetURL.
  explicit TSoapHttpTransport(const TransportSettings& settings);
  ~TSoapHttpTransport() override;
  TSoapHttpTransport(const TSoapHttpTransport&) = delete;
  TSoapHttpTransport& operator=(const TSoapHttpTransport&) = delete;

  void SetURL(const std::string& url) override;
  void SetSoapAction(const std::string& action) override { soap_action_ = action; }
  void SetUseUTF8InHeader(bool use) override { use_utf8_in_header_ = use; }
  void SetFreshConnection(bool fresh) override { fresh_connection_ = fresh; }

  // Posts data_msg as it is (UTF-8 bytes); the fresh-connection request holds for this one
  // exchange.
  void Execute(const std::string& data_msg, std::string& resp) override;

  void Abort() override { abort_requested_.store(true); }

 private:
  // What the callbacks learn about the answer during one exchange.
  struct Exchange {
    std::string* resp = nullptr;
    std::uint64_t body_bytes = 0;
    int status = 0;
    std::string reason;
    std::optional<std::string> content_type;
    std::optional<ESoapHttpError> failure;  // set by a callback that stopped the transfer
    std::uint64_t header_bytes = 0;
    bool header_complete = false;  // the empty line after the final answer's headers came
    std::vector<std::pair<std::string, std::string>> fields;  // of the answer whose head is arriving
    AnswerFraming framing;  // of the final answer, once its head is complete
    // Stall watch: starts once request bytes go out; a window restarts whenever kStallBytes
    // more have moved (both ways together) since the window began.
    curl_off_t uploaded = 0;
    std::optional<std::chrono::steady_clock::time_point> window_start;
    std::uint64_t moved_at_window_start = 0;
    std::uint64_t Moved() const { return header_bytes + body_bytes + static_cast<std::uint64_t>(uploaded); }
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
  std::string proxy_setting_;  // TransportSettings::proxy

  std::string url_;
  std::string origin_;  // scheme://host:port of url_, which decides whether to keep connections
  std::string proxy_;   // the proxy for url_ (ChooseProxy), empty for a direct connection
  std::string soap_action_;
  bool use_utf8_in_header_ = true;
  bool fresh_connection_ = false;
  std::atomic<bool> abort_requested_{false};

  CurlEasy handle_;  // null while disconnected
  Exchange exchange_;
  char error_buffer_[CURL_ERROR_SIZE] = {};
};


}  // namespace dazizud
