// What the transport adds where wine's SSL policy (CERT_CHAIN_POLICY_SSL with the server name)
// judges host names otherwise than Windows and the Linux build: it accepts "*.example" for
// a.example, "*." for intranet., the common name of a certificate whose alt names hold only an
// IP address, the first of two common names and a common name cut at a NUL byte; it matches
// no IP address host at all. So the host-name rule of RFC 6125 is checked on the certificate's
// own bytes after the policy has judged the name: it only ever refuses, so what the policy
// refused stays refused and the check is never more permissive than the platform; where the
// policy is right (Windows) it agrees with it. Left as the policy judges it: wine compares a
// trailing dot as spelled, so it refuses "a.example.com." for a.example.com and the other way
// round, which the Linux build takes; a refusal of the platform is never overruled, and the
// name it is asked about is the URL's own.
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

#include <optional>
#include <string>
#include <string_view>

#include "service/winhttp_support_win32.h"

namespace dazizud::winhttp {

// Whether certificate was issued for host (as WinHTTP gives it: an IPv6 literal in brackets).
bool HostNameMatchesRfc6125(PCCERT_CONTEXT certificate, std::wstring_view host);

// The server name the SSL policy is given for host: a DNS name as the URL spells it, or nothing
// for an IP address. wine's policy matches an address host against nothing at all, not even an
// IP address entry, so an address is judged by HostNameMatchesRfc6125 alone: IP address
// entries only, as Windows' policy and the Linux build judge it.
std::optional<std::wstring> ServerNameForSslPolicy(std::wstring_view host);

}  // namespace dazizud::winhttp
