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

// The kind of a failure as libcurl numbers it, where no rule of ours named it first.
ExchangeFailureKind KindOf(CURLcode code) {
  switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
      return ExchangeFailureKind::kTimeout;
    case CURLE_FILESIZE_EXCEEDED:
      return ExchangeFailureKind::kSizeLimit;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
      return ExchangeFailureKind::kFraming;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_SHUTDOWN_FAILED:
      return ExchangeFailureKind::kTls;
    default:
      return ExchangeFailureKind::kConnection;
  }
}

}  // namespace

std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings) {
  return std::make_unique<CurlTransport>(settings);
}

CurlTransport::CurlTransport(const TransportSettings& settings)
    : tls_{settings.trusted_certificates, settings.accept_invalid_certificates, settings.allow_legacy_renegotiation},
      connect_timeout_(settings.connect_timeout),
      stall_timeout_(settings.stall_timeout),
      max_response_bytes_(settings.max_response_bytes),
      proxy_setting_(settings.proxy),
      exchange_(settings.stall_timeout) {
  InitialiseCurlOnce();
  system_ca_folder_ = SystemCaFolder();
}

CurlTransport::~CurlTransport() = default;

ConnectionTarget CurlTransport::TargetOf(const SoapRequest& request) const {
  CurlUrl parsed(curl_url());
  if (!parsed) throw std::bad_alloc();
  std::string scheme;
  if (curl_url_set(parsed.get(), CURLUPART_URL, request.url.c_str(), 0) == CURLUE_OK) {
    scheme = CurlUrlPart(parsed.get(), CURLUPART_SCHEME, 0);
  }
  if (!EqualsIgnoringAsciiCase(scheme, "http") && !EqualsIgnoringAsciiCase(scheme, "https")) {
    throw ExchangeFailures(request, {}).Of(ExchangeFailureKind::kInvalidUrl);
  }
  const std::string host = CurlUrlPart(parsed.get(), CURLUPART_HOST, 0);
  return {scheme + "://" + host + ":" + CurlUrlPart(parsed.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT),
          ChooseProxy(proxy_setting_, scheme, host)};
}

void CurlTransport::Post(const SoapRequest& request, AnswerSink& answer) {
  const ConnectionTarget target = TargetOf(request);
  if (!kept_.MayServe(target)) Disconnect();
  exchange_ = Exchange(stall_timeout_);
  exchange_.failures = ExchangeFailures(request, target.proxy);
  if (stop_.Take()) throw exchange_.failures.Of(ExchangeFailureKind::kAborted);

  exchange_.answer = &answer;
  exchange_.body_source = request.body_source;
  error_buffer_[0] = '\0';
  if (!handle_) {
    handle_.reset(curl_easy_init());
    if (!handle_) Fail(CURLE_FAILED_INIT);
  }
  CurlSlist headers;
  PrepareHandle(request, target.proxy, headers);
  const CURLcode result = curl_easy_perform(handle_.get());
  curl_easy_setopt(handle_.get(), CURLOPT_HTTPHEADER, nullptr);  // the list dies with this scope
  if (result != CURLE_OK) Fail(result);

  if (RefusesContentType(exchange_.content_type)) {
    Disconnect();
    throw exchange_.failures.Of(ExchangeFailureKind::kRefusedContentType, *exchange_.content_type);
  }
}

void CurlTransport::PrepareHandle(const SoapRequest& request, const std::string& proxy, CurlSlist& headers) {
  std::vector<std::string> lines = SoapHeaderLines(request);
  // "Accept:" and "Expect:" with nothing after them remove the headers libcurl would add.
  lines.insert(lines.end(), {"Cache-Control: no-cache", "Pragma: no-cache", "Accept:", "Expect:"});
  for (const std::string& line : lines) {
    if (!AppendHeader(headers, line.c_str())) Fail(CURLE_OUT_OF_MEMORY);
  }

  CURL* h = handle_.get();
  CURLcode first_error = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    const CURLcode code = curl_easy_setopt(h, option, value);
    if (first_error == CURLE_OK) first_error = code;
  };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_USERAGENT, kUserAgent);
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_POST, 1L);
  if (request.body_source != nullptr) {
    // Made while it leaves, through OnBodyRead, with its length declared beforehand (never
    // chunked). There is no seek callback: libcurl cannot send such a body a second time.
    set(CURLOPT_POSTFIELDS, static_cast<const char*>(nullptr));
    set(CURLOPT_READFUNCTION, &CurlTransport::OnBodyRead);
    set(CURLOPT_READDATA, this);
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body_source->Size()));
  } else {
    // The body is read from the caller's text in place; libcurl copies nothing.
    // (Never null: libcurl would then read the body through the read callback.)
    set(CURLOPT_POSTFIELDS, request.body.empty() ? "" : request.body.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }

  // Always set, the empty text included: libcurl then reads no proxy variable of its own.
  set(CURLOPT_PROXY, proxy.c_str());
  // The proxy's own answer to CONNECT is no answer of the integrator's.
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);

  set(CURLOPT_CONNECTTIMEOUT, connect_timeout_);
  // A backstop for the stall watch in OnProgress (which needs request bytes to start).
  set(CURLOPT_LOW_SPEED_LIMIT, 1L);
  set(CURLOPT_LOW_SPEED_TIME, stall_timeout_);
  // Refuses a declared length early; answers of unknown length are held to the limit in OnBody.
  set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(max_response_bytes_));

  set(CURLOPT_ERRORBUFFER, error_buffer_);
  set(CURLOPT_HEADERFUNCTION, &CurlTransport::OnHeader);
  set(CURLOPT_HEADERDATA, this);
  set(CURLOPT_WRITEFUNCTION, &CurlTransport::OnBody);
  set(CURLOPT_WRITEDATA, this);
  set(CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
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

  const bool fresh = request.fresh_connection || request.body_source != nullptr;
  set(CURLOPT_FRESH_CONNECT, fresh ? 1L : 0L);
  set(CURLOPT_FORBID_REUSE, fresh ? 1L : 0L);
  if (first_error != CURLE_OK) Fail(first_error);
}

size_t CurlTransport::OnHeader(char* data, size_t size, size_t count, void* self) {
  auto& t = *static_cast<CurlTransport*>(self);
  const size_t length = size * count;
  const std::string_view line = TrimBlanks(std::string_view(data, length));
  Exchange& x = t.exchange_;
  x.header_bytes += length;
  if (x.header_bytes > kMaxHeaderBytes) {
    x.failure.emplace(x.failures.Of(ExchangeFailureKind::kSizeLimit, HeaderTooLargeText(), CURLE_RECV_ERROR));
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
    if (IsRefusedStatus(x.status)) {
      // Stop before the body: it is never read for a refused status.
      x.failure.emplace(x.failures.OfStatus(x.status, x.reason));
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
      x.failure.emplace(x.failures.Of(ExchangeFailureKind::kFraming, *verdict.refusal, CURLE_WEIRD_SERVER_REPLY));
      return 0;
    }
    x.framing = verdict.framing;
    // A length over the limit is refused by libcurl (CURLOPT_MAXFILESIZE) before any body.
    if (x.framing.content_length && *x.framing.content_length <= t.max_response_bytes_) {
      try {
        x.answer->Expect(*x.framing.content_length);
      } catch (...) {
        x.raised = std::current_exception();
        return 0;
      }
    }
    return length;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  const std::string_view name = line.substr(0, colon);
  x.fields.emplace_back(std::string(TrimBlanks(name)), std::string(TrimBlanks(line.substr(colon + 1))));
  if (EqualsIgnoringAsciiCase(name, "Content-Type")) {
    x.content_type = std::string(TrimBlanks(line.substr(colon + 1)));
  }
  return length;
}

size_t CurlTransport::OnBody(char* data, size_t size, size_t count, void* self) {
  auto& t = *static_cast<CurlTransport*>(self);
  const size_t length = size * count;
  Exchange& x = t.exchange_;
  if (x.body_bytes + length > t.max_response_bytes_) {
    x.failure.emplace(x.failures.Of(ExchangeFailureKind::kSizeLimit, AnswerTooLargeText(t.max_response_bytes_),
                                    CURLE_FILESIZE_EXCEEDED));
    return 0;
  }
  try {
    x.answer->Take(std::string_view(data, length));
  } catch (...) {
    // No exception may cross libcurl; it is raised again once the transfer has ended.
    x.raised = std::current_exception();
    return 0;
  }
  x.body_bytes += length;
  return length;
}

size_t CurlTransport::OnBodyRead(char* buffer, size_t size, size_t count, void* self) {
  auto& t = *static_cast<CurlTransport*>(self);
  Exchange& x = t.exchange_;
  try {
    return x.body_source->Read(buffer, size * count);
  } catch (...) {
    x.raised = std::current_exception();
    return CURL_READFUNC_ABORT;
  }
}

int CurlTransport::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
  auto& t = *static_cast<CurlTransport*>(self);
  if (t.stop_.Pending()) return 1;
  // libcurl's own low-speed check averages over several seconds and fires up to five seconds
  // late; the watch judges the rate each time libcurl reports progress.
  Exchange& x = t.exchange_;
  x.uploaded = std::max(x.uploaded, uploaded);
  const std::uint64_t moved = x.Moved();
  const bool stalled = x.watch.Moved(moved - x.told_the_watch);
  x.told_the_watch = moved;
  if (stalled) {
    x.failure.emplace(
        x.failures.Of(ExchangeFailureKind::kTimeout, StallText(t.stall_timeout_), CURLE_OPERATION_TIMEDOUT));
    return 1;
  }
  return 0;
}

void CurlTransport::Fail(CURLcode code) {
  std::string what = error_buffer_[0] != '\0' ? std::string(error_buffer_) : std::string(curl_easy_strerror(code));
  ExchangeFailureKind kind = KindOf(code);
  long os_error = 0;
  if (handle_) curl_easy_getinfo(handle_.get(), CURLINFO_OS_ERRNO, &os_error);
  // After any failure the next exchange starts on a new connection.
  Disconnect();
  const Exchange& x = exchange_;
  if (x.raised) std::rethrow_exception(x.raised);
  if (x.failure) throw *x.failure;
  if (code == CURLE_ABORTED_BY_CALLBACK && stop_.Take()) throw x.failures.Of(ExchangeFailureKind::kAborted);
  // libcurl refuses a Content-Length that is no number itself, the only line after a status
  // line it calls a weird reply.
  if (code == CURLE_WEIRD_SERVER_REPLY && x.status >= 200 && !x.header_complete) what = InvalidLengthText();
  if (x.header_complete) {
    // The body's framing failed: said in the words both platforms use. A chunk size that is no
    // number is a receive error without a system error behind it (a reset has one).
    if (code == CURLE_PARTIAL_FILE) what = EndedEarlyText(x.framing, x.body_bytes);
    if (code == CURLE_RECV_ERROR && x.framing.chunked && os_error == 0) {
      what = BrokenChunkText();
      kind = ExchangeFailureKind::kFraming;
    }
  }
  if (code == CURLE_FILESIZE_EXCEEDED) what = AnswerTooLargeText(max_response_bytes_);
  // libcurl gives up on a header line longer than it can hold with "Out of memory".
  if (code == CURLE_OUT_OF_MEMORY && !x.header_complete && x.body_bytes == 0) {
    what = HeaderTooLargeText();
    kind = ExchangeFailureKind::kSizeLimit;
  }
  while (!what.empty() && (what.back() == '\n' || what.back() == '\r')) what.pop_back();
  throw x.failures.Of(kind, what, code);
}

}  // namespace dazizud
