// The integrator's HTTP transport on Windows, on WinHTTP.
//
// Why WinHTTP and not WinINet: WinHTTP is the system's HTTP stack for programs that run
// without a user at the screen; it never shows a dialog (WinINet has InternetErrorDlg and may
// ask the user), it takes its time-outs per request, it can keep a request from reusing a
// connection, and it lets us send the headers alone, judge the server's certificate, and only
// then send the body, which is how an authority from the installation's own file is trusted
// and how a server that fails the check never receives the invoice. It follows the system's
// proxy settings and the certificate store that the machine's administrator manages.
#include <winsock2.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/wide_text_win32.h"
#include "service/answer_framing.h"
#include "service/certificate_check_winhttp.h"
#include "service/content_type_rule.h"
#include "service/http_exchange_rules.h"
#include "service/proxy_choice.h"
#include "service/soap_http_transport.h"
#include "service/winhttp_support_win32.h"

namespace dazizud {

namespace {

using winhttp::Internet;

// The body goes out in pieces of this size, so the stall rule is judged while it leaves.
constexpr size_t kPieceBytes = 32768;

const wchar_t* UserAgent() {
  static const std::wstring agent = WideText(kUserAgent);
  return agent.c_str();
}

// The system's proxy settings: the automatic ones where the system offers them (Windows 8.1
// and later), else the user's configured proxy, else WinHTTP's own.
HINTERNET OpenSystemSession() {
  HINTERNET session = WinHttpOpen(UserAgent(), WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session != nullptr) return session;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  if (WinHttpGetIEProxyConfigForCurrentUser(&user)) {
    if (user.lpszProxy != nullptr) {
      session = WinHttpOpen(UserAgent(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.lpszProxy,
                            user.lpszProxyBypass != nullptr ? user.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0);
    }
    for (LPWSTR text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass}) {
      if (text != nullptr) GlobalFree(text);
    }
  }
  if (session != nullptr) return session;
  return WinHttpOpen(UserAgent(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

// A session that goes the way the installation's Proxy setting decided. The way is chosen
// for the whole session (wine takes a proxy only from the session), and a session serves
// one server (Post disconnects when the server changes).
HINTERNET OpenSession(const ProxyDecision& decision) {
  switch (decision.route) {
    case ProxyRoute::kDirect:
      return WinHttpOpen(UserAgent(), WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    case ProxyRoute::kNamed: {
      // "host:port": the form both Windows and wine read (wine takes no scheme in front).
      const std::wstring server = WideText(ProxyServerOf(decision.proxy));
      return WinHttpOpen(UserAgent(), WINHTTP_ACCESS_TYPE_NAMED_PROXY, server.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
    }
    case ProxyRoute::kSystem:
      break;
  }
  return OpenSystemSession();
}

// A body held whole by the caller, given out as it stands.
class TextBodySource : public RequestBodySource {
 public:
  explicit TextBodySource(std::string_view text) : rest_(text), size_(text.size()) {}
  std::uint64_t Size() const override { return size_; }
  std::size_t Read(char* buffer, std::size_t capacity) override {
    const std::size_t part = std::min(capacity, rest_.size());
    std::copy_n(rest_.data(), part, buffer);
    rest_.remove_prefix(part);
    return part;
  }

 private:
  std::string_view rest_;
  std::uint64_t size_;
};

// A header's value as text, or nullopt when the answer has none.
std::optional<std::string> QueryText(HINTERNET request, DWORD what) {
  DWORD bytes = 0;
  WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &bytes,
                      WINHTTP_NO_HEADER_INDEX);
  if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) return std::nullopt;
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  if (!WinHttpQueryHeaders(request, what, WINHTTP_HEADER_NAME_BY_INDEX, value.data(), &bytes,
                           WINHTTP_NO_HEADER_INDEX)) {
    return std::nullopt;
  }
  value.resize(bytes / sizeof(wchar_t));
  return Utf8Text(value);
}

// TransportSettings::allow_legacy_renegotiation is not used: WinHTTP has no switch for it and
// SChannel decides about renegotiation by the machine's own policy.
class WinHttpTransport : public SoapTransport {
 public:
  explicit WinHttpTransport(const TransportSettings& settings) : settings_(settings) {}
  ~WinHttpTransport() override { Disconnect(); }
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  using SoapTransport::Post;
  void Post(const SoapRequest& request, AnswerSink& answer) override;
  // Sets a flag that the exchange looks at between its steps (before the request, after the
  // headers, between body pieces and reads): a blocked WinHTTP call cannot be interrupted
  // from another thread everywhere (not under wine), so it ends at its time-out at the latest,
  // and then as aborted too.
  void Abort() override { stop_.Set(); }

 private:
  // The parts of an endpoint WinHTTP connects by.
  struct Endpoint {
    std::wstring host;
    std::wstring path;
    INTERNET_PORT port = 0;
    bool secure = false;
    ProxyDecision proxy;  // the way to the server
    ConnectionTarget target;
  };

  // Raises kInvalidUrl for a URL that is no absolute http or https URL.
  Endpoint Crack(const SoapRequest& request) const;
  void CheckAbort();
  HINTERNET OpenRequest(const SoapRequest& request);
  void SendRequest(HINTERNET request, RequestBodySource& body, StallWatch& watch);
  void ReceiveAnswer(HINTERNET request, AnswerSink& answer, StallWatch& watch);
  // Runs a step that calls the request's source or the answer's sink: what they raise
  // propagates as it was raised, after every connection was closed.
  template <typename Step>
  void ClosingOnFailure(Step step);
  // Fails the exchange with the time-out code when the watch says it stalled.
  void FailOnStall(bool stalled);
  // Fails a call that waited for the server: a time-out is a stall, whatever the phase.
  [[noreturn]] void FailWaiting(DWORD code);
  [[noreturn]] void Fail(DWORD code);
  [[noreturn]] void Fail(ExchangeFailureKind kind, const std::string& what, DWORD code);
  // Closes the exchange's request and every connection, in child-to-parent order.
  void Disconnect();

  const TransportSettings settings_;
  winhttp::Store trusted_;  // the installation's extra authorities, loaded at the first exchange
  KeptConnections kept_;
  StopRequest stop_;
  Endpoint endpoint_;  // of the exchange in progress
  ExchangeFailures failures_;

  // Kept between exchanges: WinHTTP keeps the connections of a session alive.
  Internet session_;
  Internet connection_;
  // Of one exchange: a session of its own for a fresh connection, and the request.
  Internet own_session_;
  Internet own_connection_;
  Internet request_;
};

WinHttpTransport::Endpoint WinHttpTransport::Crack(const SoapRequest& request) const {
  const std::wstring wide = WideText(request.url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  const bool cracked = !wide.empty() && WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts);
  if (!cracked || (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
      parts.dwHostNameLength == 0) {
    throw ExchangeFailures(request, {}).Of(ExchangeFailureKind::kInvalidUrl);
  }
  Endpoint endpoint;
  endpoint.host.assign(parts.lpszHostName, parts.dwHostNameLength);
  endpoint.path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                  std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (endpoint.path.empty()) endpoint.path = L"/";
  endpoint.port = parts.nPort;
  endpoint.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  endpoint.proxy = DecideProxy(settings_.proxy, Utf8Text(endpoint.host));
  const std::string origin =
      (endpoint.secure ? "https://" : "http://") + Utf8Text(endpoint.host) + ":" + std::to_string(endpoint.port);
  endpoint.target = {origin, endpoint.proxy.route == ProxyRoute::kNamed ? endpoint.proxy.proxy : std::string()};
  return endpoint;
}

void WinHttpTransport::Post(const SoapRequest& request, AnswerSink& answer) {
  Endpoint endpoint = Crack(request);
  if (!kept_.MayServe(endpoint.target)) Disconnect();
  endpoint_ = std::move(endpoint);
  failures_ = ExchangeFailures(request, endpoint_.target.proxy);
  if (endpoint_.secure && !settings_.trusted_certificates.empty() && !trusted_) {
    // Before any connection: nothing is sent when the authorities cannot be read.
    if (const DWORD error = winhttp::LoadTrustedAuthorities(settings_.trusted_certificates, trusted_); error != 0) {
      Fail(ExchangeFailureKind::kTls, winhttp::ErrorText(error), error);
    }
  }
  CheckAbort();
  HINTERNET handle = OpenRequest(request);
  StallWatch watch(settings_.stall_timeout);
  TextBodySource text_body(request.body);
  RequestBodySource& body = request.body_source != nullptr ? *request.body_source : text_body;
  ClosingOnFailure([&] { SendRequest(handle, body, watch); });
  ClosingOnFailure([&] { ReceiveAnswer(handle, answer, watch); });
  request_.reset();
  own_connection_.reset();
  own_session_.reset();  // the fresh connection is closed with its session
}

template <typename Step>
void WinHttpTransport::ClosingOnFailure(Step step) {
  try {
    step();
  } catch (const SoapHttpError&) {
    throw;  // closed already
  } catch (...) {
    Disconnect();
    throw;
  }
}

HINTERNET WinHttpTransport::OpenRequest(const SoapRequest& soap_request) {
  request_.reset();
  HINTERNET connection = nullptr;
  if (soap_request.fresh_connection || soap_request.body_source != nullptr) {
    // A session of its own: WinHTTP keeps connections per session, so this request gets a
    // new connection, never offered to another request and closed with the session, and the
    // stack cannot silently send it a second time on a kept connection that died.
    // (wine pools connections for the whole process instead, so under wine the request may
    // ride the kept connection; wine does not resend it either.)
    own_session_.reset(OpenSession(endpoint_.proxy));
    if (!own_session_) Fail(GetLastError());
    own_connection_.reset(WinHttpConnect(own_session_.get(), endpoint_.host.c_str(), endpoint_.port, 0));
    if (!own_connection_) Fail(GetLastError());
    connection = own_connection_.get();
  } else {
    if (!session_) session_.reset(OpenSession(endpoint_.proxy));
    if (!session_) Fail(GetLastError());
    if (!connection_) connection_.reset(WinHttpConnect(session_.get(), endpoint_.host.c_str(), endpoint_.port, 0));
    if (!connection_) Fail(GetLastError());
    connection = connection_.get();
  }

  // WINHTTP_FLAG_REFRESH: never answered from a cache (Cache-Control and Pragma: no-cache).
  request_.reset(WinHttpOpenRequest(connection, L"POST", endpoint_.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    WINHTTP_FLAG_REFRESH | (endpoint_.secure ? WINHTTP_FLAG_SECURE : 0)));
  HINTERNET request = request_.get();
  if (request == nullptr) Fail(GetLastError());

  // Per request: time-outs set on a session are not honoured everywhere (wine ignores them).
  // They catch silence only; the stall rule's rate is judged between the calls (StallWatch),
  // and these stay the floor for a call that blocks.
  const int connect_ms = static_cast<int>(settings_.connect_timeout * 1000);
  const int stall_ms = static_cast<int>(settings_.stall_timeout * 1000);
  if (!WinHttpSetTimeouts(request, connect_ms, connect_ms, stall_ms, stall_ms)) Fail(GetLastError());
  // The wait for the answer's headers has a time-out of its own (90 s on Windows, none under wine).
  DWORD response_ms = static_cast<DWORD>(stall_ms);
  if (!WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &response_ms, sizeof response_ms)) {
    Fail(GetLastError());
  }

  // No redirect followed, no cookie or credential sent: one request, exactly as built.
  DWORD disabled = WINHTTP_DISABLE_REDIRECTS | WINHTTP_DISABLE_COOKIES | WINHTTP_DISABLE_AUTHENTICATION;
  if (!WinHttpSetOption(request, WINHTTP_OPTION_DISABLE_FEATURE, &disabled, sizeof disabled)) Fail(GetLastError());

  // Windows refuses an answer header over 64 KiB by default; Linux takes up to 100 KiB.
  DWORD header_limit = kMaxHeaderBytes;
  WinHttpSetOption(request, WINHTTP_OPTION_MAX_RESPONSE_HEADER_SIZE, &header_limit, sizeof header_limit);

  if (endpoint_.proxy.route == ProxyRoute::kDirect) {
    // Also per request: a session's "no proxy" does not keep every system from its own.
    WINHTTP_PROXY_INFO direct{};
    direct.dwAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &direct, sizeof direct)) Fail(GetLastError());
  } else if (endpoint_.proxy.route == ProxyRoute::kNamed) {
    if (const std::optional<ProxyCredentials> credentials = ProxyCredentialsOf(endpoint_.proxy.proxy)) {
      const std::wstring user = WideText(credentials->user);
      const std::wstring password = WideText(credentials->password);
      WinHttpSetOption(request, WINHTTP_OPTION_PROXY_USERNAME, const_cast<wchar_t*>(user.c_str()),
                       static_cast<DWORD>(user.size()));
      WinHttpSetOption(request, WINHTTP_OPTION_PROXY_PASSWORD, const_cast<wchar_t*>(password.c_str()),
                       static_cast<DWORD>(password.size()));
    }
  }

  if (endpoint_.secure) {
    // The handshake completes whatever the certificate; CheckServerCertificate judges all of
    // it (authority, dates, name, usage) before the body leaves. So the verdict is the same
    // however the HTTP stack judged the handshake (wine's judging of it differed now and then
    // on a machine's first runs).
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) Fail(GetLastError());
  }

  std::wstring headers;
  for (const std::string& line : SoapHeaderLines(soap_request)) {
    headers += (headers.empty() ? L"" : L"\r\n") + WideText(line);
  }
  if (!WinHttpAddRequestHeaders(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    Fail(GetLastError());
  }
  return request;
}

void WinHttpTransport::SendRequest(HINTERNET request, RequestBodySource& body, StallWatch& watch) {
  // The headers alone first, with the body's length declared. Connecting and the handshake
  // are the connect time-out's; the stall watch starts with the request's first bytes.
  const std::uint64_t body_size = body.Size();
  if (body_size > 0xFFFFFFFEu) {
    Fail(ExchangeFailureKind::kSizeLimit, "The request is larger than 4 GB", ERROR_FILE_TOO_LARGE);
  }
  if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          static_cast<DWORD>(body_size), 0)) {
    Fail(GetLastError());
  }
  DWORD head_bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF | WINHTTP_QUERY_FLAG_REQUEST_HEADERS,
                      WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &head_bytes, WINHTTP_NO_HEADER_INDEX);
  FailOnStall(watch.Moved(std::max<DWORD>(head_bytes / sizeof(wchar_t), 1)));
  CheckAbort();
  if (endpoint_.secure) {
    const DWORD verdict =
        winhttp::CheckServerCertificate(request, endpoint_.host, trusted_.get(), settings_.accept_invalid_certificates);
    // Fail closes the connection: the body never leaves.
    if (verdict != 0) Fail(ExchangeFailureKind::kTls, winhttp::ErrorText(verdict), verdict);
  }
  std::uint64_t sent = 0;
  char piece[kPieceBytes];
  while (sent < body_size) {
    CheckAbort();
    const std::size_t made = body.Read(piece, static_cast<std::size_t>(std::min<std::uint64_t>(kPieceBytes, body_size - sent)));
    if (made == 0) {
      Fail(ExchangeFailureKind::kConnection, "The request body ended before its declared length",
           ERROR_WINHTTP_INTERNAL_ERROR);
    }
    for (std::size_t offset = 0; offset < made;) {
      DWORD written = 0;
      if (!WinHttpWriteData(request, piece + offset, static_cast<DWORD>(made - offset), &written)) {
        FailWaiting(GetLastError());
      }
      if (written == 0) {
        Fail(ExchangeFailureKind::kConnection, "Invalid HTTP Request: Length is 0", ERROR_WINHTTP_INTERNAL_ERROR);
      }
      offset += written;
      sent += written;
      FailOnStall(watch.Moved(written));
    }
  }
  // Blocks until the whole header is in: its time-out (WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT,
  // the stall time-out) bounds a header trickled too slowly.
  if (!WinHttpReceiveResponse(request, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW) Fail(ExchangeFailureKind::kSizeLimit, HeaderTooLargeText(), error);
    FailWaiting(error);
  }
  // Where the stack took a larger header than it was told to (wine), it is refused here.
  DWORD header_bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &header_bytes, WINHTTP_NO_HEADER_INDEX);
  header_bytes /= sizeof(wchar_t);
  if (header_bytes > kMaxHeaderBytes) {
    Fail(ExchangeFailureKind::kSizeLimit, HeaderTooLargeText(), ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  }
  FailOnStall(watch.Moved(header_bytes));
}

void WinHttpTransport::ReceiveAnswer(HINTERNET request, AnswerSink& answer, StallWatch& watch) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    Fail(GetLastError());
  }
  if (IsRefusedStatus(static_cast<int>(status))) {
    std::string reason = QueryText(request, WINHTTP_QUERY_STATUS_TEXT).value_or("");
    Disconnect();
    throw failures_.OfStatus(static_cast<int>(status), std::move(reason));
  }
  const std::optional<std::string> content_type = QueryText(request, WINHTTP_QUERY_CONTENT_TYPE);

  // The framing as the answer's own header lines declare it, judged by the rule both
  // platforms share before a body byte is read.
  const FramingVerdict framing = JudgeFraming(HeaderFields(QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF).value_or("")));
  if (framing.refusal) Fail(ExchangeFailureKind::kFraming, *framing.refusal, ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
  const std::optional<std::uint64_t> declared = framing.framing.content_length;

  auto fail_too_large = [&] {
    Fail(ExchangeFailureKind::kSizeLimit, AnswerTooLargeText(settings_.max_response_bytes), ERROR_FILE_TOO_LARGE);
  };
  if (declared) {
    if (*declared > settings_.max_response_bytes) fail_too_large();
    answer.Expect(*declared);
  }
  std::string piece;
  std::uint64_t received = 0;
  // A failed read of a chunked body that is neither a time-out nor a broken connection is its
  // framing (Windows calls it an invalid response, wine "insufficient buffer").
  auto fail_reading = [&](DWORD error) {
    if (framing.framing.chunked && !winhttp::IsTimeoutError(error) && error != ERROR_WINHTTP_CONNECTION_ERROR &&
        error != WSAECONNRESET) {
      Fail(ExchangeFailureKind::kFraming, BrokenChunkText(), ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
    }
    FailWaiting(error);
  };
  while (!declared || received < *declared) {
    CheckAbort();
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) fail_reading(GetLastError());
    if (available == 0) break;
    if (declared) available = static_cast<DWORD>(std::min<std::uint64_t>(available, *declared - received));
    if (received + available > settings_.max_response_bytes) fail_too_large();
    // What the stack holds now, at most a piece: read straight into the sink's hands.
    available = std::min<DWORD>(available, kPieceBytes);
    piece.resize(available);
    DWORD read = 0;
    if (!WinHttpReadData(request, piece.data(), available, &read)) fail_reading(GetLastError());
    answer.Take(std::string_view(piece.data(), read));
    received += read;
    FailOnStall(watch.Moved(read));
  }
  // A connection that closed before the declared length arrived is a cut answer, not a short one.
  if (declared && received != *declared) {
    Fail(ExchangeFailureKind::kFraming, EndedEarlyText(framing.framing, received),
         ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
  }

  if (RefusesContentType(content_type)) {
    Disconnect();
    throw failures_.Of(ExchangeFailureKind::kRefusedContentType, *content_type);
  }
}

void WinHttpTransport::CheckAbort() {
  if (!stop_.Take()) return;
  Disconnect();
  throw failures_.Of(ExchangeFailureKind::kAborted);
}

void WinHttpTransport::FailOnStall(bool stalled) {
  if (stalled) Fail(ExchangeFailureKind::kTimeout, StallText(settings_.stall_timeout), ERROR_WINHTTP_TIMEOUT);
}

void WinHttpTransport::FailWaiting(DWORD code) {
  // A call times out only after the stall time-out of silence: less than kStallBytes moved.
  FailOnStall(winhttp::IsTimeoutError(code));
  Fail(code);
}

void WinHttpTransport::Fail(DWORD code) { Fail(winhttp::KindOfError(code), winhttp::ErrorText(code), code); }

void WinHttpTransport::Fail(ExchangeFailureKind kind, const std::string& what, DWORD code) {
  // After any failure the next exchange starts on a new connection.
  Disconnect();
  // A blocked call that ends (at its time-out) after a stop was asked for ends as the stop,
  // so the run takes it for what it is and does not go on with a look-up.
  if (stop_.Take()) throw failures_.Of(ExchangeFailureKind::kAborted);
  throw failures_.Of(kind, what, static_cast<int>(code));
}

void WinHttpTransport::Disconnect() {
  // Closing the session closes the connections it keeps (on Windows; wine keeps them for the
  // process and drops only broken ones).
  request_.reset();
  own_connection_.reset();
  own_session_.reset();
  connection_.reset();
  session_.reset();
}

}  // namespace

std::unique_ptr<SoapTransport> NewSoapHttpTransport(const TransportSettings& settings) {
  return std::make_unique<WinHttpTransport>(settings);
}

}  // namespace dazizud
