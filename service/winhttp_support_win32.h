// Small pieces the WinHTTP transport needs: owners of its C handles and the system's wording
// and kind of an error number (UTF-16 conversions: platform/wide_text_win32.h). Windows only.
#pragma once

#include <windows.h>
#include <wincrypt.h>
#include <winhttp.h>

#include <memory>
#include <string>
#include <type_traits>

#include "service/soap_errors.h"

namespace dazizud::winhttp {

struct InternetCloser {
  void operator()(HINTERNET handle) const { WinHttpCloseHandle(handle); }
};
// A session, connection or request handle. Closing a session closes the connections it keeps.
using Internet = std::unique_ptr<std::remove_pointer_t<HINTERNET>, InternetCloser>;

struct CertificateFreer {
  void operator()(PCCERT_CONTEXT certificate) const { CertFreeCertificateContext(certificate); }
};
using Certificate = std::unique_ptr<const CERT_CONTEXT, CertificateFreer>;

struct ChainFreer {
  void operator()(PCCERT_CHAIN_CONTEXT chain) const { CertFreeCertificateChain(chain); }
};
using Chain = std::unique_ptr<const CERT_CHAIN_CONTEXT, ChainFreer>;

struct StoreCloser {
  void operator()(HCERTSTORE store) const { CertCloseStore(store, 0); }
};
using Store = std::unique_ptr<void, StoreCloser>;

// A time-out of a call that waited for the server (WinHTTP's number on Windows, the socket's
// under wine).
bool IsTimeoutError(DWORD code);

// The kind of a failure WinHTTP (or the socket under it) numbered, where no rule of the
// transport named it first: a time-out, a handshake or certificate, a header too large, an
// answer it could not read, else the connection.
ExchangeFailureKind KindOfError(DWORD code);

// The message text of an error number, looked up in winhttp.dll's table and then the system's,
// with CR and LF removed from its end; where neither has it, Windows' wording of the numbers
// the transport meets; otherwise empty.
std::string ErrorText(DWORD code);

}  // namespace dazizud::winhttp
