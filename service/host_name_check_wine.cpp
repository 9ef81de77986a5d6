#include "service/host_name_check_wine.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace dazizud::winhttp {

namespace {

// One name as it stands in the certificate: bytes (ASCII) or UTF-16 units, length kept, so a
// NUL inside is seen.
using Name = std::wstring;

// Lower-case ASCII without one trailing dot; nothing when the name has a NUL byte or a
// character outside ASCII, or is empty.
std::optional<std::wstring> Normalised(std::wstring_view name) {
  if (!name.empty() && name.back() == L'.') name.remove_suffix(1);
  if (name.empty()) return std::nullopt;
  std::wstring lower;
  for (wchar_t c : name) {
    if (c == L'\0' || c > 0x7E || c < 0x20) return std::nullopt;
    lower += (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c;
  }
  return lower;
}

// A DNS name of the certificate against the (normalised, not an address) host.
bool DnsNameMatches(std::wstring_view pattern_text, const std::wstring& host) {
  const std::optional<std::wstring> pattern = Normalised(pattern_text);
  if (!pattern) return false;
  if (!pattern->starts_with(L"*.")) return *pattern == host;
  // "*.example.com": the wildcard needs two further labels, "*.example" is taken literally
  // (and so matches no host name).
  const std::wstring_view rest = std::wstring_view(*pattern).substr(1);  // ".example.com"
  if (rest.find(L'.', 1) == std::wstring_view::npos) return *pattern == host;
  const size_t dot = host.find(L'.');
  return dot != std::wstring::npos && dot > 0 && std::wstring_view(host).substr(dot) == rest;
}

// The host's address bytes when it is an IPv4 or IPv6 literal ("[::1]" as WinHTTP gives it).
std::optional<std::vector<BYTE>> AddressOf(std::wstring host) {
  if (host.size() > 2 && host.front() == L'[' && host.back() == L']') host = host.substr(1, host.size() - 2);
  IN_ADDR v4{};
  IN6_ADDR v6{};
  if (InetPtonW(AF_INET, host.c_str(), &v4) == 1) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&v4);
    return std::vector<BYTE>(bytes, bytes + 4);
  }
  if (InetPtonW(AF_INET6, host.c_str(), &v6) == 1) {
    const auto* bytes = reinterpret_cast<const BYTE*>(&v6);
    return std::vector<BYTE>(bytes, bytes + 16);
  }
  return std::nullopt;
}

// One DER element: its tag and contents; false when the bytes are not a whole element.
bool ReadElement(const BYTE*& at, const BYTE* end, BYTE& tag, const BYTE*& contents, size_t& length) {
  if (end - at < 2) return false;
  tag = *at++;
  size_t size = *at++;
  if (size & 0x80) {
    const size_t count = size & 0x7F;
    if (count == 0 || count > sizeof(size_t) || static_cast<size_t>(end - at) < count) return false;
    size = 0;
    for (size_t i = 0; i < count; ++i) size = (size << 8) | *at++;
  }
  if (static_cast<size_t>(end - at) < size) return false;
  contents = at;
  length = size;
  at += size;
  return true;
}

struct AltNames {
  std::vector<Name> dns;
  std::vector<std::vector<BYTE>> addresses;
};

// The DNS and IP address entries of the alt names extension, read from its DER bytes
// themselves (a decoded entry would end at a NUL byte). Nothing when there is no extension.
std::optional<AltNames> AltNamesOf(PCCERT_CONTEXT certificate) {
  const CERT_EXTENSION* extension = CertFindExtension(szOID_SUBJECT_ALT_NAME2, certificate->pCertInfo->cExtension,
                                                     certificate->pCertInfo->rgExtension);
  if (extension == nullptr) return std::nullopt;
  AltNames names;
  const BYTE* at = extension->Value.pbData;
  const BYTE* end = at + extension->Value.cbData;
  BYTE tag = 0;
  const BYTE* sequence = nullptr;
  size_t sequence_length = 0;
  if (!ReadElement(at, end, tag, sequence, sequence_length) || tag != 0x30) return names;  // unreadable: no entry
  at = sequence;
  end = sequence + sequence_length;
  while (at < end) {
    const BYTE* contents = nullptr;
    size_t length = 0;
    if (!ReadElement(at, end, tag, contents, length)) break;
    if (tag == 0x82) names.dns.emplace_back(contents, contents + length);  // dNSName, IA5String
    if (tag == 0x87) names.addresses.emplace_back(contents, contents + length);  // iPAddress
  }
  return names;
}

// The subject's common names in their order, each whole (a NUL inside kept).
std::vector<Name> CommonNamesOf(PCCERT_CONTEXT certificate) {
  std::vector<Name> names;
  CERT_NAME_INFO* subject = nullptr;
  DWORD size = 0;
  if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_NAME, certificate->pCertInfo->Subject.pbData,
                           certificate->pCertInfo->Subject.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &subject, &size)) {
    return names;
  }
  for (DWORD r = 0; r < subject->cRDN; ++r) {
    const CERT_RDN& rdn = subject->rgRDN[r];
    for (DWORD a = 0; a < rdn.cRDNAttr; ++a) {
      const CERT_RDN_ATTR& attribute = rdn.rgRDNAttr[a];
      if (std::strcmp(attribute.pszObjId, szOID_COMMON_NAME) != 0) continue;
      const CERT_RDN_VALUE_BLOB& value = attribute.Value;
      switch (attribute.dwValueType) {
        case CERT_RDN_UTF8_STRING:  // decoded to UTF-16 by the system
        case CERT_RDN_BMP_STRING:
        case CERT_RDN_UNIVERSAL_STRING: {
          const auto* units = reinterpret_cast<const wchar_t*>(value.pbData);
          names.emplace_back(units, units + value.cbData / sizeof(wchar_t));
          break;
        }
        default:
          names.emplace_back(value.pbData, value.pbData + value.cbData);
      }
    }
  }
  LocalFree(subject);
  return names;
}

}  // namespace

std::optional<std::wstring> ServerNameForSslPolicy(std::wstring_view host) {
  if (AddressOf(std::wstring(host))) return std::nullopt;
  return std::wstring(host);
}

bool HostNameMatchesRfc6125(PCCERT_CONTEXT certificate, std::wstring_view host) {
  const std::optional<std::vector<BYTE>> address = AddressOf(std::wstring(host));
  const std::optional<std::wstring> dns_host = address ? std::nullopt : Normalised(host);
  if (!address && !dns_host) return false;
  if (const std::optional<AltNames> alt = AltNamesOf(certificate)) {
    if (address) {
      for (const std::vector<BYTE>& entry : alt->addresses) {
        if (entry == *address) return true;
      }
      return false;
    }
    for (const Name& entry : alt->dns) {
      if (DnsNameMatches(entry, *dns_host)) return true;
    }
    return false;
  }
  const std::vector<Name> common_names = CommonNamesOf(certificate);
  if (common_names.empty()) return false;
  const Name& last = common_names.back();
  if (address) {
    // An address written as the common name, compared as the text the host was given in.
    const std::optional<std::wstring> text = Normalised(last);
    return text && AddressOf(*text) == address;
  }
  return DnsNameMatches(last, *dns_host);
}

}  // namespace dazizud::winhttp
