/*
 * Maps a WinHTTP or socket error number to a failure kind and to readable UTF-8 text. KindOfError
 * tests in a fixed order: timeouts first, then a list of handshake and certificate numbers, then
 * the two size-limit numbers, then the single framing number; anything else counts as a connection
 * failure. ErrorText asks FormatMessageW for the wording, searching winhttp.dll's table when that
 * module is already loaded. When the lookup yields nothing it falls back to KnownText's built-in
 * wording. It then strips trailing line ends and converts the result to UTF-8.
 */
#include "service/winhttp_support_win32.h"

#include <winsock2.h>

#include <algorithm>
#include <iterator>

#include "platform/wide_text_win32.h"

namespace dazizud::winhttp {

namespace {

// Windows' wording of the numbers the transport meets, for a system whose winhttp.dll carries
// no message table (wine's): a failure should say what happened, not only its number.
const wchar_t* KnownText(DWORD code) {
  // Consulted only after FormatMessageW returned nothing; nullptr for any unlisted number, in
  // which case ErrorText returns an empty string.
  switch (code) {
    case ERROR_WINHTTP_TIMEOUT: return L"The operation timed out";
    case ERROR_WINHTTP_INTERNAL_ERROR: return L"An internal error occurred in the Microsoft Windows HTTP Services";
    case ERROR_WINHTTP_INVALID_URL: return L"The URL is invalid";
    case ERROR_WINHTTP_NAME_NOT_RESOLVED: return L"The server name or address could not be resolved";
    case ERROR_WINHTTP_OPERATION_CANCELLED: return L"The operation was canceled";
    case ERROR_WINHTTP_CANNOT_CONNECT: return L"A connection with the server could not be established";
    case ERROR_WINHTTP_CONNECTION_ERROR: return L"The connection with the server was terminated abnormally";
    case ERROR_WINHTTP_SECURE_CERT_DATE_INVALID: return L"The date in the certificate is invalid or has expired";
    case ERROR_WINHTTP_SECURE_CERT_CN_INVALID: return L"The host name in the certificate is invalid or does not match";
    case ERROR_WINHTTP_SECURE_INVALID_CA: return L"The certificate authority is invalid or incorrect";
    case ERROR_WINHTTP_SECURE_CERT_REV_FAILED: return L"The certificate revocation check failed";
    case ERROR_WINHTTP_INVALID_SERVER_RESPONSE: return L"The server returned an invalid or unrecognized response";
    case ERROR_WINHTTP_SECURE_CHANNEL_ERROR: return L"An error occurred in the secure channel support";
    case ERROR_WINHTTP_SECURE_INVALID_CERT: return L"The certificate is invalid";
    case ERROR_WINHTTP_SECURE_CERT_REVOKED: return L"The certificate has been revoked";
    case ERROR_WINHTTP_SECURE_FAILURE: return L"A security error occurred";
    case ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE: return L"The certificate is not valid for the requested usage";
    // WSAETIMEDOUT and WSAECONNRESET are Winsock numbers rather than WinHTTP ones, which is why
    // winsock2.h is included.
    case WSAETIMEDOUT:
      return L"A connection attempt failed because the connected party did not properly respond after a period of "
             L"time, or established connection failed because connected host has failed to respond.";
    case WSAECONNRESET: return L"An existing connection was forcibly closed by the remote host.";
    default: return nullptr;
  }
}

// WinHTTP's numbers for a handshake or a certificate that failed.
constexpr DWORD kTlsErrors[] = {
    ERROR_WINHTTP_SECURE_FAILURE,           ERROR_WINHTTP_SECURE_CHANNEL_ERROR,
    ERROR_WINHTTP_SECURE_INVALID_CA,        ERROR_WINHTTP_SECURE_INVALID_CERT,
    ERROR_WINHTTP_SECURE_CERT_DATE_INVALID, ERROR_WINHTTP_SECURE_CERT_CN_INVALID,
    ERROR_WINHTTP_SECURE_CERT_REVOKED,      ERROR_WINHTTP_SECURE_CERT_REV_FAILED,
    ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE,  ERROR_WINHTTP_CLIENT_AUTH_CERT_NEEDED,
};

}  // namespace

// Both numbers count, so a time-out reported by the socket layer is classified the same as one
// reported by WinHTTP.
bool IsTimeoutError(DWORD code) { return code == ERROR_WINHTTP_TIMEOUT || code == WSAETIMEDOUT; }

ExchangeFailureKind KindOfError(DWORD code) {
  if (IsTimeoutError(code)) return ExchangeFailureKind::kTimeout;
  // Linear search over the ten entries of kTlsErrors, which also holds the
  // client-certificate-needed number that KnownText has no wording for.
  if (std::find(std::begin(kTlsErrors), std::end(kTlsErrors), code) != std::end(kTlsErrors)) {
    return ExchangeFailureKind::kTls;
  }
  // ERROR_FILE_TOO_LARGE is a general Windows number, not a WinHTTP one, but it is classed as a
  // size limit as well.
  if (code == ERROR_WINHTTP_HEADER_SIZE_OVERFLOW || code == ERROR_FILE_TOO_LARGE) {
    return ExchangeFailureKind::kSizeLimit;
  }
  // Every number not matched above falls to kConnection, including unknown ones and zero.
  return code == ERROR_WINHTTP_INVALID_SERVER_RESPONSE ? ExchangeFailureKind::kFraming
                                                       : ExchangeFailureKind::kConnection;
}

std::string ErrorText(DWORD code) {
  // FormatMessageW is given this same size of 256 characters; a message that does not fit makes
  // the call return 0, which is then treated like a missing message.
  wchar_t buffer[256] = {};
  DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  // The WinHTTP numbers (12000 and up) are in winhttp.dll's own table.
  HMODULE module = GetModuleHandleW(L"winhttp.dll");
  // With both FROM_SYSTEM and FROM_HMODULE set, the module's table is searched before the
  // system's; GetModuleHandleW does not load winhttp.dll, so the module is used only if it is
  // already in the process.
  if (module != nullptr) flags |= FORMAT_MESSAGE_FROM_HMODULE;
  // Language 0 lets the system choose; the returned length excludes the terminating null, so it
  // can size the wstring directly.
  DWORD length = FormatMessageW(flags, module, code, 0, buffer, 256, nullptr);
  std::wstring text(buffer, length);
  // The built-in wording is used only when the system lookup produced no text at all.
  if (text.empty() && KnownText(code) != nullptr) text = KnownText(code);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return Utf8Text(text);
}

}  // namespace dazizud::winhttp
