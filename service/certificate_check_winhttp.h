// How the WinHTTP transport judges the integrator's certificate. The transport lets WinHTTP
// finish the handshake without judging authority, dates and host name, sends only the request
// headers, and asks CheckServerCertificate before the first body byte leaves: so an extra
// authority from the installation's file can be trusted (WinHTTP itself trusts only the
// store), and a refused server never receives the body.
#pragma once

#include <string>

#include "service/winhttp_support_win32.h"

namespace dazizud::winhttp {

// Reads every "BEGIN CERTIFICATE" block of a PEM file into a memory store. Returns 0, or the
// system's error number: that of opening or reading the file, ERROR_INVALID_DATA when the
// file holds no readable certificate.
DWORD LoadTrustedAuthorities(const std::string& pem_path, Store& store);

// Judges the certificate the server of an open request presented, for host: chained to an
// authority of the Windows store or of trusted (may be null), valid today, issued for host,
// not revoked as far as known, and allowed to serve TLS (key usage and extended key usage).
// With accept_invalid the first four are forgiven; the usage never is. Returns 0 when it
// passes, else the WinHTTP error number that names the problem.
DWORD CheckServerCertificate(HINTERNET request, const std::wstring& host, HCERTSTORE trusted, bool accept_invalid);

}  // namespace dazizud::winhttp
