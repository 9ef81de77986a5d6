#include "service/soap_http_transport_curl.h"

#include "service/soap_http_transport.h"

#include <sys/stat.h>

#include <algorithm>

#include <charconv>
#include <mutex>
#include <new>
#include <string_view>

#include "service/content_type_rule.h"
#include "service/proxy_choice.h"
#include "service/proxy_environment.h"

namespace dazizud {

namespace {

constexpr const char* kUserAgent = "Velmora SOAP 1.3";

// libcurl holds one header line of at most 100 KiB; the whole header is held to the same.
constexpr std::uint64_t kMaxHeaderBytes = 100 * 1024;

std::string HeaderTooLarge() {
  return "The answer's header is larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string CurlUrlPart(CURLU* url, CURLUPart part, unsigned flags) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK) return {};
  CurlString owned(raw);
  return owned ? std::string(owned.get()) : std::string();
}

void InitialiseCurlOnce() {
  // curl_global_init is not thread-safe and must run before the first handle; once is enough.
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The system's authorities as a hashed folder (one file per certificate, found by subject),
// when libcurl was built with one and it exists.
std::string SystemCaFolder() {
  CurlEasy probe(curl_easy_init());
  char* folder = nullptr;
  if (!probe || curl_easy_getinfo(probe.get(), CURLINFO_CAPATH, &folder) != CURLE_OK || folder == nullptr) return {};
  struct stat status {};
  return stat(folder, &status) == 0 && S_ISDIR(status.st_mode) ? std::string(folder) : std::string();
}

}  // namespace

std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings) {
  return std::make_unique<TSoapHttpTransport>(settings);
}

TSoapHttpTransport::TSoapHttpTransport(const TransportSettings& settings)
    : tls_{settings.trusted_certificates, settings.accept_invalid_certificates, settings.allow_legacy_renegotiation},
      connect_timeout_(settings.connect_timeout),
      stall_timeout_(settings.stall_timeout),
      max_response_bytes_(settings.max_response_bytes),
      proxy_setting_(settings.proxy) {
  InitialiseCurlOnce();
  system_ca_folder_ = SystemCaFolder();
}

TSoapHttpTransport::~TSoapHttpTransport() = default;

void TSoapHttpTransport::SetURL(const std::string& url) {
  if (url.empty()) {
    url_.clear();
    origin_.clear();
    proxy_.clear();
    fresh_connection_ = false;
    Disconnect();
    return;
  }
  CurlUrl parsed(curl_url());
  if (!parsed) throw std::bad_alloc();
  std::string scheme;
  if (curl_url_set(parsed.get(), CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    scheme = CurlUrlPart(parsed.get(), CURLUPART_SCHEME, 0);
  }
  if (!EqualsIgnoringAsciiCase(scheme, "http") && !EqualsIgnoringAsciiCase(scheme, "https")) {
    throw ESoapHttpError("Invalid url '" + url + "' - only supports 'http' and 'https' schemes", 0);
  }
  const std::string host = CurlUrlPart(parsed.get(), CURLUPART_HOST, 0);
  std::string origin = scheme + "://" + host + ":" + CurlUrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
  std::string proxy = ChooseProxy(proxy_setting_, scheme, host);
  if (proxy != proxy_) Disconnect();
  // A connection kept for another server is of no further use: close it now rather than
  // leave it idle until the program ends.
  if (origin != origin_) Disconnect();
  url_ = url;
  origin_ = std::move(origin);
  proxy_ = std::move(proxy);
  fresh_connection_ = false;
}

void TSoapHttpTransport::Execute(const std::string& data_msg, std::string& resp) {
  const bool fresh = fresh_connection_;
  fresh_connection_ = false;
  if (abort_requested_.exchange(false)) throw EAbort();

  exchange_ = Exchange{};
  exchange_.resp = &resp;
  error_buffer_[0] = '\0';
  if (!handle_) {
    handle_.reset(curl_easy_init());
    if (!handle_) Fail(CURLE_FAILED_INIT);
  }

  CurlSlist headers;
  PrepareHandle(data_msg, headers, fresh);
  const CURLcode result = curl_easy_perform(handle_.get());
  curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, nullptr);  // the list dies with this scope
  if (result != CURLE_OK) Fail(result);

  if (std::optional<std::string> refusal = RefusedContentType(exchange_.content_type)) {
    Disconnect();
    throw ESoapHttpError(*refusal, 0);
  }
}

void TSoapHttpTransport::PrepareHandle(const std::string& data_msg, CurlSlist& headers, bool fresh) {
  const std::string action_line = "SOAPAction: \"" + soap_action_ + "\"";
  const char* content_type =
      use_utf8_in_header_ ? "Content-Type: text/xml; charset=\"utf-8\"" : "Content-Type: text/xml";
  // "Accept:" and "Expect:" with nothing after them remove the headers libcurl would add.
  for (const char* line : {action_line.c_str(), content_type, "Connection: Keep-Alive", "Cache-Control: no-cache",
                           "Pragma: no-cache", "Accept:", "Expect:"}) {
    if (!AppendHeader(headers, line)) Fail(CURLE_OUT_OF_MEMORY);
  }

  CURL* h = handle_.get();
  CURLcode first_error = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    const CURLcode code = curl_easy_setopt(h, option, value);
    if (first_error == CURLE_OK) first_error = code;
  };
  set(CURLOPT_URL, url_.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, kUserAgent);
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_POST, 1L);
  // The body is read from the caller's text in place; libcurl copies nothing.
  set(CURLOPT_POSTFIELDS, data_msg.data());
  set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(data_msg.size()));

  // Always set, the empty text included: libcurl then reads no proxy variable of its own.
  set(CURLOPT_PROXY, proxy_.c_str());
  // The proxy's own answer to CONNECT is no answer of the integrator's.
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  set(CURLOPT_CONNECTTIMEOUT, connect_timeout_);
  // A backstop for the stall watch in OnProgress (which needs request bytes to start).
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, stall_timeout_);
  // Refuses a declared length early; answers of unknown length are held to the limit in OnBody.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_response_bytes_));

  set(CURLOPT_ERRORBUFFER, error_buffer_);
  set(CURLOPT_HEADERFUNCTION, &TSoapHttpTransport::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &TSoapHttpTransport::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_XFERINFOFUNCTION, &TSoapHttpTransport::OnProgress);
  set(CURLOPT_XFERINFODATA, this);
  set(CURLOPT_NOPROGRESS, 0L);

  if (!system_ca_folder_.empty()) {
    // The same system store as the bundle file, but looked up by subject when needed: parsing
    // the whole bundle for every new connection costs tens of milliseconds, the folder almost
    // nothing. Without such a folder libcurl's bundle file stays in use.
    set(CURLOPT_CAINFO, static_cast<const char*>(nullptr));
    set(CURLOPT_CAPATH, system_ca_folder_.c_str());
  }
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, tls_.accept_invalid_certificates ? 0L : 2L);
  set(CURLOPT_SSL_CTX_FUNCTION, &ConfigureTlsContext);
  set(CURLOPT_SSL_CTX_DATA, &tls_);

  set(CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
  set(CURLOPT_FORBID_REUSE, fresh ? 1L : 0L);
  if (first_error != CURLE_OK) Fail(first_error);
}

size_t TSoapHttpTransport::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto& t = *static_cast<TSoapHttpTransport*>(self);
  const size_t length = size * count;
  const std::string_view line = TrimBlanks(std::string_view(data, length));
  Exchange& x = t.exchange_;
  x.header_bytes += length;
  if (x.header_bytes > kMaxHeaderBytes) {
    x.failure.emplace(t.TransferError(HeaderTooLarge(), CURLE_RECV_ERROR));
    return 0;
  }

  if (line.starts_with("HTTP/")) {
    // A status line: "HTTP/1.1 404 Not Found". An interim 1xx answer may come first.
    x.header_complete = false;
    x.status = 0;
    x.reason.clear();
    x.content_type.reset();
    x.fields.clear();
    const size_t space = line.find(' ');
    if (space == std::string_view::npos) return length;
    std::string_view rest = line.substr(space + 1);
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + std::min<size_t>(rest.size(), 3), x.status);
    if (error != std::errc()) return length;
    rest.remove_prefix(static_cast<size_t>(end - rest.data()));
    if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    x.reason = std::string(rest);
    if (x.status >= 300 && x.status != 500) {
      // Stop before the body: it is never read for a refused status.
      x.failure.emplace(x.reason + " (" + std::to_string(x.status) + ") - '" + t.url_ + "'", x.status);
      return 0;
    }
    return length;
  }

  if (line.empty()) {
    // An interim 1xx answer's head ends here too; the final answer's status line follows.
    x.header_complete = x.status >= 200;
    if (!x.header_complete) return length;
    FramingVerdict verdict = JudgeFraming(x.fields);
    if (verdict.refusal) {
      x.failure.emplace(t.TransferError(*verdict.refusal, CURLE_WEIRD_SERVER_REPLY));
      return 0;
    }
    x.framing = verdict.framing;
    return length;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  const std::string_view name = line.substr(0, colon);
  x.fields.emplace_back(std::string(TrimBlanks(name)), std::string(TrimBlanks(line.substr(colon + 1))));
  if (EqualsIgnoringAsciiCase(name, "Content-Type")) {
    x.content_type = std::string(TrimBlanks(line.substr(colon + 1)));
  } else if (EqualsIgnoringAsciiCase(name, "Content-Length")) {
    // Room for the whole body at once: growing the answer step by step would hold the old
    // and the new storage together at every step, up to twice a large answer.
    const std::string_view value = TrimBlanks(line.substr(colon + 1));
    std::uint64_t declared = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), declared);
    if (error == std::errc() && declared <= t.max_response_bytes_) x.resp->reserve(x.resp->size() + declared);
  }
  return length;
}

size_t TSoapHttpTransport::OnBody(char* data, size_t size, size_t count, void* self) {
  auto& t = *static_cast<TSoapHttpTransport*>(self);
  const size_t length = size * count;
  Exchange& x = t.exchange_;
  if (x.body_bytes + length > t.max_response_bytes_) {
    x.failure.emplace(t.TransferError(
        "The answer is larger than " + std::to_string(t.max_response_bytes_) + " bytes", CURLE_FILESIZE_EXCEEDED));
    return 0;
  }
  x.resp->append(data, length);
  x.body_bytes += length;
  return length;
}

int TSoapHttpTransport::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto& t = *static_cast<TSoapHttpTransport*>(self);
  if (t.abort_requested_.load()) return 1;
  // A rate, not a silence: an answer trickled a few bytes a second never falls silent, yet
  // it would hold the run for hours. libcurl's own low-speed check averages over several
  // seconds and fires up to five seconds late. The watch starts with the first request byte
  // sent, so establishing the connection stays under the connect time-out alone.
  Exchange& x = t.exchange_;
  const auto now = std::chrono::steady_clock::now();
  x.uploaded = std::max(x.uploaded, uploaded);
  const std::uint64_t moved = x.Moved();
  if (!x.window_start) {
    if (moved == 0) return 0;
    x.window_start = now;
    x.moved_at_window_start = 0;
  }
  if (moved - x.moved_at_window_start >= kStallBytes) {
    x.window_start = now;
    x.moved_at_window_start = moved;
    return 0;
  }
  if (now - *x.window_start >= std::chrono::seconds(t.stall_timeout_)) {
    x.failure.emplace(t.TransferError("Operation timed out: less than " + std::to_string(kStallBytes) +
                                          " bytes moved in " + std::to_string(t.stall_timeout_) + " seconds",
                                      CURLE_OPERATION_TIMEDOUT));
    return 1;
  }
  return 0;
}

void TSoapHttpTransport::Fail(CURLcode code) {
  std::string what = error_buffer_[0] != '\0' ? std::string(error_buffer_) : std::string(curl_easy_strerror(code));
  long os_error = 0;
  if (handle_) curl_easy_getinfo(handle_.get(), CURLINFO_OS_ERRNO, &os_error);
  // After any failure the next exchange starts on a new connection.
  Disconnect();
  if (exchange_.failure) throw ESoapHttpError(*exchange_.failure);
  if (code == CURLE_ABORTED_BY_CALLBACK && abort_requested_.exchange(false)) throw EAbort();
  // libcurl refuses a Content-Length that is no number itself, the only line after a status
  // line it calls a weird reply.
  if (code == CURLE_WEIRD_SERVER_REPLY && exchange_.status >= 200 && !exchange_.header_complete) {
    what = InvalidLengthText();
  }
  if (exchange_.header_complete) {
    // The body's framing failed: said in the words both platforms use. A chunk size that is no
    // number is a receive error without a system error behind it (a reset has one).
    if (code == CURLE_PARTIAL_FILE) what = EndedEarlyText(exchange_.framing, exchange_.body_bytes);
    if (code == CURLE_RECV_ERROR && exchange_.framing.chunked && os_error == 0) {
      what = BrokenChunkText();
    }
  }
  if (code == CURLE_FILESIZE_EXCEEDED) what = "The answer is larger than " + std::to_string(max_response_bytes_) + " bytes";
  // libcurl gives up on a header line longer than it can hold with "Out of memory".
  if (code == CURLE_OUT_OF_MEMORY && !exchange_.header_complete && exchange_.body_bytes == 0) what = HeaderTooLarge();
  while (!what.empty() && (what.back() == '\n' || what.back() == '\r')) what.pop_back();
  throw TransferError(what, code);
}

ESoapHttpError TSoapHttpTransport::TransferError(const std::string& what, int code) const {
  // Through a proxy, "Failed to connect to 127.0.0.1 port 3128" would read as the integrator.
  const std::string through = proxy_.empty() ? std::string() : " (proxy " + ProxyForDisplay(proxy_) + ")";
  return ESoapHttpError(what + through + " - URL:" + url_ + " - SOAPAction:" + soap_action_, code);
}

}  // namespace dazizud
