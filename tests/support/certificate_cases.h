// The certificates of the trust tests and the verdict each case expects, one table for both
// transports (libcurl on Linux, WinHTTP on Windows). The private CA (test_ca.cpp) makes every
// certificate named here; the tests connect to a server presenting it under the case's host
// name and expect the same verdict on both platforms.
//
// The name rule the verdicts follow (RFC 6125, as OpenSSL and libcurl apply it): a wildcard
// only as the whole left-most label of a name with at least two further labels; the common
// name only when the certificate has no subjectAltName extension, and then its last one; a
// trailing dot ignored on the host and on the certificate's name; letter case ignored; an IP
// address only against IP address entries; a name with a NUL byte never matches.
#pragma once

#include <string>
#include <vector>

namespace dazizud::testing {

// A leaf signed by the test CA, valid today, for TLS servers, served with the CA behind it.
struct NameCertificate {
  std::string name;                       // TestCa name
  std::vector<std::string> common_names;  // in the subject's order
  // "DNS:<name>" or "IP:<address>" entries; none: no subjectAltName extension at all. A value
  // may hold a NUL byte.
  std::vector<std::string> alt_names;
};

inline const std::vector<NameCertificate>& NameCertificates() {
  using namespace std::string_literals;
  static const std::vector<NameCertificate> certificates = {
      {"name-exact", {"DAzizud name test"}, {"DNS:a.example.com"}},
      {"name-upper", {"DAzizud name test"}, {"DNS:A.EXAMPLE.COM"}},
      {"name-wildcard", {"DAzizud name test"}, {"DNS:*.example.com"}},
      {"name-wildcard-short", {"DAzizud name test"}, {"DNS:*.example"}},
      {"name-wildcard-bare", {"DAzizud name test"}, {"DNS:*."}},
      {"name-wildcard-partial", {"DAzizud name test"}, {"DNS:a*.example.com"}},
      {"name-wildcard-inner", {"DAzizud name test"}, {"DNS:a.*.example.com"}},
      {"name-trailing-dot", {"DAzizud name test"}, {"DNS:a.example.com."}},
      {"name-ip-only", {"a.example.com"}, {"IP:127.0.0.1"}},
      {"name-cn-only", {"a.example.com"}, {}},
      {"name-two-cn-first", {"a.example.com", "b.example.com"}, {}},
      {"name-two-cn-last", {"b.example.com", "a.example.com"}, {}},
      {"name-other-dns", {"a.example.com"}, {"DNS:b.example.com"}},
      {"name-ip", {"DAzizud name test"}, {"IP:127.0.0.1"}},
      {"name-ip-as-dns", {"DAzizud name test"}, {"DNS:127.0.0.1"}},
      {"name-ip-cn", {"127.0.0.1"}, {}},
      {"name-other-ip", {"DAzizud name test"}, {"IP:127.0.0.2"}},
      {"name-nul-dns", {"DAzizud name test"}, {"DNS:a.example.com\0.evil.example"s}},
      {"name-nul-cn", {"a.example.com\0.evil.example"s}, {}},
      {"name-wildcard-ip", {"DAzizud name test"}, {"DNS:*.0.0.1"}},
  };
  return certificates;
}

// One host name against one certificate, the CA trusted, no waiver.
struct NameCase {
  std::string what;
  std::string host;         // as it stands in the endpoint's URL
  std::string certificate;  // a NameCertificate
  bool accepted;
};

inline const std::vector<NameCase>& NameCases() {
  static const std::vector<NameCase> cases = {
      {"exact DNS name", "a.example.com", "name-exact", true},
      {"host in capitals", "A.EXAMPLE.com", "name-exact", true},
      {"certificate in capitals", "a.example.com", "name-upper", true},
      {"another DNS name", "b.example.com", "name-exact", false},
      {"wildcard for one label", "a.example.com", "name-wildcard", true},
      {"wildcard for two labels", "b.a.example.com", "name-wildcard", false},
      {"wildcard for the bare domain", "example.com", "name-wildcard", false},
      {"*.example for a.example", "a.example", "name-wildcard-short", false},
      {"*. for intranet.", "intranet.", "name-wildcard-bare", false},
      {"partial wildcard a*", "ab.example.com", "name-wildcard-partial", false},
      {"wildcard not left-most", "a.b.example.com", "name-wildcard-inner", false},
      {"trailing dot on the host", "a.example.com.", "name-exact", true},
      {"trailing dot on the certificate", "a.example.com", "name-trailing-dot", true},
      {"trailing dot on both", "a.example.com.", "name-trailing-dot", true},
      {"alt names hold only an IP: no common-name fallback", "a.example.com", "name-ip-only", false},
      {"common name without alt names", "a.example.com", "name-cn-only", true},
      {"two common names: the first is not used", "a.example.com", "name-two-cn-first", false},
      {"two common names: the last is used", "a.example.com", "name-two-cn-last", true},
      {"alt names of another host: no common-name fallback", "a.example.com", "name-other-dns", false},
      {"IP in the alt names", "127.0.0.1", "name-ip", true},
      {"IP written as a DNS entry", "127.0.0.1", "name-ip-as-dns", false},
      {"IP in the common name", "127.0.0.1", "name-ip-cn", true},
      {"another IP", "127.0.0.1", "name-other-ip", false},
      {"NUL inside the DNS entry", "a.example.com", "name-nul-dns", false},
      {"NUL inside the common name", "a.example.com", "name-nul-cn", false},
      {"wildcard against an IP", "127.0.0.1", "name-wildcard-ip", false},
  };
  return cases;
}

}  // namespace dazizud::testing
