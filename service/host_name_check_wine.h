// The host-name rule of RFC 6125, checked on the certificate's own bytes, after the system's
// SSL policy has judged the name. It exists for wine: wine's SSL policy (CERT_CHAIN_POLICY_SSL
// with the server name) accepts names that Windows and the Linux build refuse, such as
// "*.example" for a.example, "*." for intranet., the common name of a certificate whose alt
// names hold only an IP address, and the first of two common names. The check only ever
// refuses: what the platform's policy refused stays refused, so it is never more permissive
// than the platform, and where the policy is right (Windows) it agrees with it.
//
// The rule, as the Linux build (OpenSSL through libcurl) applies it:
//  - an IP address host matches only IP address entries of the alt names, byte for byte;
//  - a DNS host matches only DNS entries, letter case ignored, one trailing dot ignored on
//    either side; "*" stands only as the whole left-most label of a name with at least two
//    further labels, and covers exactly one non-empty label, never of an IP address;
//  - the common name counts only when the certificate has no alt names extension, and then
//    its last common name (the most specific);
//  - a name with a NUL byte, or with a character outside ASCII, matches nothing.
#pragma once

#include <string_view>

#include "service/winhttp_support_win32.h"

namespace dazizud::winhttp {

// Whether certificate was issued for host (as WinHTTP gives it: an IPv6 literal in brackets).
bool HostNameMatchesRfc6125(PCCERT_CONTEXT certificate, std::wstring_view host);

}  // namespace dazizud::winhttp
