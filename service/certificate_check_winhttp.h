// How the WinHTTP transport judges the integrator's certificate. The transport lets WinHTTP
// finish the handshake without judging anything, sends only the request headers, and asks
// CheckServerCertificate before the first body byte leaves: so an extra authority from the
// installation's file can be trusted (WinHTTP itself trusts only the store), the verdict does
// not depend on how the HTTP stack judged the handshake, and a refused server never receives
// the body.
#pragma once

#include <string>

#include "service/winhttp_support_win32.h"

namespace dazizud::winhttp {

// Reads every "BEGIN CERTIFICATE" block of a PEM file into a memory store. Returns 0, or the
// system's error number: that of opening or reading the file, ERROR_INVALID_DATA when the
// file holds no readable certificate.
DWORD LoadTrustedAuthorities(const std::string& pem_path, Store& store);

// Judges the certificate the server of an open request presented, for host, as the platform
// does: the chain the system's chain engine builds (with what the server sent and the
// authorities of trusted, which may be null) must carry no error in its own trust status, a
// partial chain and an untrusted root included (a root from trusted counts as trusted), and
// the system's SSL policy must pass it for the server name; where the policy judges names
// more loosely than RFC 6125 (wine), host_name_check_wine.h refuses as well. The certificate
// must also allow serving TLS (key usage and extended key usage). With accept_invalid, dates,
// the host name, an unknown or untrusted authority and revocation are forgiven; the usage
// never is. Returns 0 when it passes, else the WinHTTP error number that names the problem.
DWORD CheckServerCertificate(HINTERNET request, const std::wstring& host, HCERTSTORE trusted, bool accept_invalid);

}  // namespace dazizud::winhttp
