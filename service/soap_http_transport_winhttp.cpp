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

#include "service/answer_framing.h"
#include "service/certificate_check_winhttp.h"
#include "service/content_type_rule.h"
#include "service/proxy_choice.h"
#include "service/soap_http_transport.h"
#include "service/stall_watch.h"
#include "service/winhttp_support_win32.h"

namespace dazizud {

namespace {

using winhttp::Internet;
using winhttp::Narrow;
using winhttp::Widen;

constexpr const wchar_t* kUserAgent = L"Velmora SOAP 1.3";
// The body goes out in pieces of this size, so the stall rule is judged while it leaves.
constexpr size_t kPieceBytes = 32768;
// The whole header of an answer is held to this size, as on Linux.
constexpr DWORD kMaxHeaderBytes = 100 * 1024;

std::string HeaderTooLarge() {
  return "The answer's header is larger than " + std::to_string(kMaxHeaderBytes) + " bytes";
}

// A time-out of a call that waited for the server (WinHTTP's number on Windows, the socket's
// under wine).
bool IsTimeout(DWORD code) { return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT; }

// The system's proxy settings: the automatic ones where the system offers them (Windows 8.1
// and later), else the user's configured proxy, else WinHTTP's own.
HINTERNET OpenSystemSession() {
  HINTERNET session = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                  WINHTTP_NO_PROXY_BYPASS, 0);
  if (session != nullptr) return session;
  WINHTTP_CURRENT_USER_IE_PROXY_CONFIG user{};
  if (WinHttpGetIEProxyConfigForCurrentUser(&user)) {
    if (user.lpszProxy != nullptr) {
      session = WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, user.lpszProxy,
                            user.lpszProxyBypass != nullptr ? user.lpszProxyBypass : WINHTTP_NO_PROXY_BYPASS, 0);
    }
    for (LPWSTR text : {user.lpszAutoConfigUrl, user.lpszProxy, user.lpszProxyBypass}) {
      if (text != nullptr) GlobalFree(text);
    }
  }
  if (session != nullptr) return session;
  return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
}

// A session that goes the way the installation's Proxy setting decided. The way is chosen
// for the whole session (wine takes a proxy only from the session), and a session serves
// one server (SetURL disconnects when the server changes).
HINTERNET OpenSession(const ProxyDecision& decision) {
  switch (decision.route) {
    case ProxyRoute::kDirect:
      return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    case ProxyRoute::kNamed: {
      // "host:port": the form both Windows and wine read (wine takes no scheme in front).
      const std::wstring server = Widen(ProxyServerOf(decision.proxy));
      return WinHttpOpen(kUserAgent, WINHTTP_ACCESS_TYPE_NAMED_PROXY, server.c_str(), WINHTTP_NO_PROXY_BYPASS, 0);
    }
    case ProxyRoute::kSystem:
      break;
  }
  return OpenSystemSession();
}

// The user name and password written into a proxy URL ("http://user:secret@host:port").
std::optional<std::pair<std::wstring, std::wstring>> ProxyCredentials(const std::string& proxy) {
  const size_t scheme_end = proxy.find("://");
  const size_t start = scheme_end == std::string::npos ? 0 : scheme_end + 3;
  const size_t at = proxy.find('@', start);
  const size_t path = proxy.find('/', start);
  if (at == std::string::npos || (path != std::string::npos && at > path)) return std::nullopt;
  const std::string user_info = proxy.substr(start, at - start);
  const size_t colon = user_info.find(':');
  return std::pair{Widen(user_info.substr(0, colon)),
                   colon == std::string::npos ? std::wstring() : Widen(user_info.substr(colon + 1))};
}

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
  return Narrow(value);
}

// TransportSettings::allow_legacy_renegotiation is not used: WinHTTP has no switch for it and
// SChannel decides about renegotiation by the machine's own policy.
class WinHttpTransport : public SoapTransport {
 public:
  explicit WinHttpTransport(const TransportSettings& settings) : settings_(settings) {}
  ~WinHttpTransport() override { Disconnect(); }
  WinHttpTransport(const WinHttpTransport&) = delete;
  WinHttpTransport& operator=(const WinHttpTransport&) = delete;

  void SetURL(const std::string& url) override;
  void SetSoapAction(const std::string& action) override { soap_action_ = action; }
  void SetUseUTF8InHeader(bool use) override { use_utf8_in_header_ = use; }
  void SetFreshConnection(bool fresh) override { fresh_connection_ = fresh; }
  void Execute(const std::string& data_msg, std::string& resp) override;
  // Sets a flag that the exchange looks at between its steps (before the request, after the
  // headers, between body pieces and reads): a blocked WinHTTP call cannot be interrupted
  // from another thread everywhere (not under wine), so it ends at its time-out at the latest,
  // and then with EAbort too.
  void Abort() override { abort_requested_.store(true); }

 private:
  void CheckAbort();
  HINTERNET OpenRequest(bool fresh);
  void SendRequest(HINTERNET request, const std::string& data_msg, StallWatch& watch);
  void ReceiveAnswer(HINTERNET request, std::string& resp, StallWatch& watch);
  // Fails the exchange with the time-out code when the watch says it stalled.
  void FailOnStall(bool stalled);
  // Fails a call that waited for the server: a time-out is a stall, whatever the phase.
  [[noreturn]] void FailWaiting(DWORD code);
  [[noreturn]] void Fail(DWORD code);
  [[noreturn]] void Fail(const std::string& what, DWORD code);
  // Closes the exchange's request and every connection, in child-to-parent order.
  void Disconnect();

  const TransportSettings settings_;
  winhttp::Store trusted_;  // the installation's extra authorities, loaded at the first exchange

  std::string url_;
  std::string origin_;  // scheme://host:port of url_, which decides whether to keep connections
  std::wstring host_;
  std::wstring path_;
  INTERNET_PORT port_ = 0;
  bool secure_ = false;
  ProxyDecision proxy_;  // the way to the server of url_
  std::string soap_action_;
  bool use_utf8_in_header_ = true;
  bool fresh_connection_ = false;
  std::atomic<bool> abort_requested_{false};

  // Kept between exchanges: WinHTTP keeps the connections of a session alive.
  Internet session_;
  Internet connection_;
  // Of one exchange: a session of its own for a fresh connection, and the request.
  Internet own_session_;
  Internet own_connection_;
  Internet request_;
};

void WinHttpTransport::SetURL(const std::string& url) {
  if (url.empty()) {
    url_.clear();
    origin_.clear();
    fresh_connection_ = false;
    Disconnect();
    return;
  }
  const std::wstring wide = Widen(url);
  URL_COMPONENTS parts{};
  parts.dwStructSize = sizeof parts;
  parts.dwSchemeLength = static_cast<DWORD>(-1);
  parts.dwHostNameLength = static_cast<DWORD>(-1);
  parts.dwUrlPathLength = static_cast<DWORD>(-1);
  parts.dwExtraInfoLength = static_cast<DWORD>(-1);
  const bool cracked = WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &parts);
  if (!cracked || (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
      parts.dwHostNameLength == 0) {
    throw ESoapHttpError("Invalid url '" + url + "' - only supports 'http' and 'https' schemes", 0);
  }
  std::wstring host(parts.lpszHostName, parts.dwHostNameLength);
  std::wstring path = std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                      std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength);
  if (path.empty()) path = L"/";
  const bool secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
  std::string origin = (secure ? "https://" : "http://") + Narrow(host) + ":" + std::to_string(parts.nPort);
  ProxyDecision proxy = DecideProxy(settings_.proxy, Narrow(host));
  // A connection kept for another server is of no further use.
  if (origin != origin_ || proxy.route != proxy_.route || proxy.proxy != proxy_.proxy) Disconnect();
  proxy_ = std::move(proxy);
  url_ = url;
  origin_ = std::move(origin);
  host_ = std::move(host);
  path_ = std::move(path);
  port_ = parts.nPort;
  secure_ = secure;
  fresh_connection_ = false;
}

void WinHttpTransport::Execute(const std::string& data_msg, std::string& resp) {
  const bool fresh = fresh_connection_;
  fresh_connection_ = false;
  if (url_.empty()) Fail(ERROR_WINHTTP_INVALID_URL);
  if (secure_ && !settings_.trusted_certificates.empty() && !trusted_) {
    // Before any connection: nothing is sent when the authorities cannot be read.
    if (const DWORD error = winhttp::LoadTrustedAuthorities(settings_.trusted_certificates, trusted_); error != 0) {
      Fail(error);
    }
  }
  CheckAbort();
  HINTERNET request = OpenRequest(fresh);
  StallWatch watch(settings_.stall_timeout);
  SendRequest(request, data_msg, watch);
  ReceiveAnswer(request, resp, watch);
  request_.reset();
  own_connection_.reset();
  own_session_.reset();  // the fresh connection is closed with its session
}

HINTERNET WinHttpTransport::OpenRequest(bool fresh) {
  request_.reset();
  HINTERNET connection = nullptr;
  if (fresh) {
    // A session of its own: WinHTTP keeps connections per session, so this request gets a
    // new connection, never offered to another request and closed with the session, and the
    // stack cannot silently send it a second time on a kept connection that died.
    // (wine pools connections for the whole process instead, so under wine the request may
    // ride the kept connection; wine does not resend it either.)
    own_session_.reset(OpenSession(proxy_));
    if (!own_session_) Fail(GetLastError());
    own_connection_.reset(WinHttpConnect(own_session_.get(), host_.c_str(), port_, 0));
    if (!own_connection_) Fail(GetLastError());
    connection = own_connection_.get();
  } else {
    if (!session_) session_.reset(OpenSession(proxy_));
    if (!session_) Fail(GetLastError());
    if (!connection_) connection_.reset(WinHttpConnect(session_.get(), host_.c_str(), port_, 0));
    if (!connection_) Fail(GetLastError());
    connection = connection_.get();
  }

  // WINHTTP_FLAG_REFRESH: never answered from a cache (Cache-Control and Pragma: no-cache).
  request_.reset(WinHttpOpenRequest(connection, L"POST", path_.c_str(), nullptr, WINHTTP_NO_REFERER,
                                    WINHTTP_DEFAULT_ACCEPT_TYPES,
                                    WINHTTP_FLAG_REFRESH | (secure_ ? WINHTTP_FLAG_SECURE : 0)));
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

  if (proxy_.route == ProxyRoute::kDirect) {
    // Also per request: a session's "no proxy" does not keep every system from its own.
    WINHTTP_PROXY_INFO direct{};
    direct.dwAccessType = WINHTTP_ACCESS_TYPE_NO_PROXY;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_PROXY, &direct, sizeof direct)) Fail(GetLastError());
  } else if (proxy_.route == ProxyRoute::kNamed) {
    if (const auto credentials = ProxyCredentials(proxy_.proxy)) {
      const auto& [user, password] = *credentials;
      WinHttpSetOption(request, WINHTTP_OPTION_PROXY_USERNAME, const_cast<wchar_t*>(user.c_str()),
                       static_cast<DWORD>(user.size()));
      WinHttpSetOption(request, WINHTTP_OPTION_PROXY_PASSWORD, const_cast<wchar_t*>(password.c_str()),
                       static_cast<DWORD>(password.size()));
    }
  }

  if (secure_) {
    // The handshake completes whatever the certificate; CheckServerCertificate judges all of
    // it (authority, dates, name, usage) before the body leaves. So the verdict is the same
    // however the HTTP stack judged the handshake (wine's judging of it differed now and then
    // on a machine's first runs).
    DWORD flags = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                  SECURITY_FLAG_IGNORE_CERT_CN_INVALID | SECURITY_FLAG_IGNORE_CERT_WRONG_USAGE;
    if (!WinHttpSetOption(request, WINHTTP_OPTION_SECURITY_FLAGS, &flags, sizeof flags)) Fail(GetLastError());
  }

  const std::wstring headers = L"SOAPAction: \"" + Widen(soap_action_) + L"\"\r\n" +
                               (use_utf8_in_header_ ? L"Content-Type: text/xml; charset=\"utf-8\""
                                                    : L"Content-Type: text/xml") +
                               L"\r\nConnection: Keep-Alive";
  if (!WinHttpAddRequestHeaders(request, headers.c_str(), static_cast<DWORD>(headers.size()),
                                WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
    Fail(GetLastError());
  }
  return request;
}

void WinHttpTransport::SendRequest(HINTERNET request, const std::string& data_msg, StallWatch& watch) {
  // The headers alone first, with the body's length declared. Connecting and the handshake
  // are the connect time-out's; the stall watch starts with the request's first bytes.
  if (!WinHttpSendRequest(request, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0,
                          static_cast<DWORD>(data_msg.size()), 0)) {
    Fail(GetLastError());
  }
  DWORD head_bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF | WINHTTP_QUERY_FLAG_REQUEST_HEADERS,
                      WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER, &head_bytes, WINHTTP_NO_HEADER_INDEX);
  FailOnStall(watch.Moved(std::max<DWORD>(head_bytes / sizeof(wchar_t), 1)));
  CheckAbort();
  if (secure_) {
    const DWORD verdict = winhttp::CheckServerCertificate(request, host_, trusted_.get(),
                                                          settings_.accept_invalid_certificates);
    if (verdict != 0) Fail(verdict);  // closes the connection: the body never leaves
  }
  size_t sent = 0;
  while (sent < data_msg.size()) {
    const DWORD piece = static_cast<DWORD>(std::min(kPieceBytes, data_msg.size() - sent));
    CheckAbort();
    DWORD written = 0;
    if (!WinHttpWriteData(request, data_msg.data() + sent, piece, &written)) FailWaiting(GetLastError());
    if (written == 0) Fail("Invalid HTTP Request: Length is 0", ERROR_WINHTTP_INTERNAL_ERROR);
    sent += written;
    FailOnStall(watch.Moved(written));
  }
  // Blocks until the whole header is in: its time-out (WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT,
  // the stall time-out) bounds a header trickled too slowly.
  if (!WinHttpReceiveResponse(request, nullptr)) {
    const DWORD error = GetLastError();
    if (error == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW) Fail(HeaderTooLarge(), error);
    FailWaiting(error);
  }
  // Where the stack took a larger header than it was told to (wine), it is refused here.
  DWORD header_bytes = 0;
  WinHttpQueryHeaders(request, WINHTTP_QUERY_RAW_HEADERS_CRLF, WINHTTP_HEADER_NAME_BY_INDEX, WINHTTP_NO_OUTPUT_BUFFER,
                      &header_bytes, WINHTTP_NO_HEADER_INDEX);
  header_bytes /= sizeof(wchar_t);
  if (header_bytes > kMaxHeaderBytes) Fail(HeaderTooLarge(), ERROR_WINHTTP_HEADER_SIZE_OVERFLOW);
  FailOnStall(watch.Moved(header_bytes));
}

void WinHttpTransport::ReceiveAnswer(HINTERNET request, std::string& resp, StallWatch& watch) {
  DWORD status = 0;
  DWORD size = sizeof status;
  if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER, WINHTTP_HEADER_NAME_BY_INDEX,
                           &status, &size, WINHTTP_NO_HEADER_INDEX)) {
    Fail(GetLastError());
  }
  if (status >= 300 && status != 500) {
    const std::string reason = QueryText(request, WINHTTP_QUERY_STATUS_TEXT).value_or("");
    Disconnect();
    throw ESoapHttpError(reason + " (" + std::to_string(status) + ") - '" + url_ + "'", static_cast<int>(status));
  }
  const std::optional<std::string> content_type = QueryText(request, WINHTTP_QUERY_CONTENT_TYPE);

  // The framing as the answer's own header lines declare it, judged by the rule both
  // platforms share before a body byte is read.
  const FramingVerdict framing = JudgeFraming(HeaderFields(QueryText(request, WINHTTP_QUERY_RAW_HEADERS_CRLF).value_or("")));
  if (framing.refusal) Fail(*framing.refusal, ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
  const std::optional<std::uint64_t> declared = framing.framing.content_length;

  const std::string too_large = "The answer is larger than " + std::to_string(settings_.max_response_bytes) + " bytes";
  if (declared) {
    if (*declared > settings_.max_response_bytes) Fail(too_large, ERROR_FILE_TOO_LARGE);
    // Room for the whole body at once, read into in place: growing the answer step by step
    // would hold the old and the new storage together, up to twice a large answer.
    resp.reserve(resp.size() + *declared);
  }
  std::uint64_t received = 0;
  // A failed read of a chunked body that is neither a time-out nor a broken connection is its
  // framing (Windows calls it an invalid response, wine "insufficient buffer").
  auto fail_reading = [&](DWORD error) {
    if (framing.framing.chunked && !IsTimeout(error) && error != ERROR_WINHTTP_CONNECTION_ERROR &&
        error != WSAECONNRESET) {
      Fail(BrokenChunkText(), ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
    }
    FailWaiting(error);
  };
  while (!declared || received < *declared) {
    CheckAbort();
    DWORD available = 0;
    if (!WinHttpQueryDataAvailable(request, &available)) fail_reading(GetLastError());
    if (available == 0) break;
    if (declared) available = static_cast<DWORD>(std::min<std::uint64_t>(available, *declared - received));
    if (received + available > settings_.max_response_bytes) Fail(too_large, ERROR_FILE_TOO_LARGE);
    const size_t before = resp.size();
    resp.resize(before + available);
    DWORD read = 0;
    const bool ok = WinHttpReadData(request, resp.data() + before, available, &read);
    resp.resize(before + (ok ? read : 0));
    if (!ok) fail_reading(GetLastError());
    received += read;
    FailOnStall(watch.Moved(read));
  }
  // A connection that closed before the declared length arrived is a cut answer, not a short one.
  if (declared && received != *declared) {
    Fail(EndedEarlyText(framing.framing, received), ERROR_WINHTTP_INVALID_SERVER_RESPONSE);
  }

  if (std::optional<std::string> refusal = RefusedContentType(content_type)) {
    Disconnect();
    throw ESoapHttpError(*refusal, 0);
  }
}

void WinHttpTransport::CheckAbort() {
  if (!abort_requested_.exchange(false)) return;
  Disconnect();
  throw EAbort();
}

void WinHttpTransport::FailOnStall(bool stalled) {
  if (stalled) Fail(StallWatch::Text(settings_.stall_timeout), ERROR_WINHTTP_TIMEOUT);
}

void WinHttpTransport::FailWaiting(DWORD code) {
  // A call times out only after the stall time-out of silence: less than kStallBytes moved.
  if (IsTimeout(code)) Fail(StallWatch::Text(settings_.stall_timeout), ERROR_WINHTTP_TIMEOUT);
  Fail(code);
}

void WinHttpTransport::Fail(DWORD code) { Fail(winhttp::ErrorText(code), code); }

void WinHttpTransport::Fail(const std::string& what, DWORD code) {
  // After any failure the next exchange starts on a new connection.
  Disconnect();
  // A blocked call that ends (at its time-out) after a stop was asked for ends as the stop,
  // so the run takes it for what it is and does not go on with a look-up.
  if (abort_requested_.exchange(false)) throw EAbort();
  // Through a proxy, "could not connect" would read as the integrator's.
  const std::string through =
      proxy_.route == ProxyRoute::kNamed ? " (proxy " + ProxyForDisplay(proxy_.proxy) + ")" : std::string();
  throw ESoapHttpError(what + through + " - URL:" + url_ + " - SOAPAction:" + soap_action_, static_cast<int>(code));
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
