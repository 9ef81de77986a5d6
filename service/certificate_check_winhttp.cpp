#include "service/certificate_check_winhttp.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace dazizud::winhttp {

namespace {

// The SSL policy's flag for a revocation problem (wininet.h's SECURITY_FLAG_IGNORE_REVOCATION).
constexpr DWORD kIgnoreRevocation = 0x00000080;
constexpr DWORD kWaivedChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                                SECURITY_FLAG_IGNORE_CERT_CN_INVALID | kIgnoreRevocation;

DWORD ReadWholeFile(const std::string& path, std::string& bytes) {
  HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD error = 0;
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &read, nullptr)) {
      error = GetLastError();
      break;
    }
    if (read == 0) break;
    bytes.append(buffer, read);
  }
  CloseHandle(file);
  return error;
}

bool Contains(HCERTSTORE store, PCCERT_CONTEXT certificate) {
  if (store == nullptr) return false;
  Certificate found(CertFindCertificateInStore(store, X509_ASN_ENCODING, 0, CERT_FIND_EXISTING, certificate, nullptr));
  return found != nullptr;
}

// The extensions themselves, whatever the chain engine makes of them: a server certificate
// must allow serverAuth when it limits its extended usage, and a key exchange or signature
// when it limits its key usage.
bool AllowsTlsServer(PCCERT_CONTEXT certificate) {
  DWORD size = 0;
  if (CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, nullptr, &size)) {
    std::vector<BYTE> buffer(size);
    auto* usage = reinterpret_cast<CERT_ENHKEY_USAGE*>(buffer.data());
    if (CertGetEnhancedKeyUsage(certificate, CERT_FIND_EXT_ONLY_ENHKEY_USAGE_FLAG, usage, &size)) {
      bool server = false;
      for (DWORD i = 0; i < usage->cUsageIdentifier; ++i) {
        const std::string_view oid = usage->rgpszUsageIdentifier[i];
        if (oid == szOID_PKIX_KP_SERVER_AUTH || oid == "2.5.29.37.0") server = true;  // or anyExtendedKeyUsage
      }
      if (!server) return false;
    }
  }
  BYTE key_usage[2] = {};
  if (CertGetIntendedKeyUsage(X509_ASN_ENCODING, certificate->pCertInfo, key_usage, sizeof key_usage)) {
    const BYTE allows = CERT_DIGITAL_SIGNATURE_KEY_USAGE | CERT_KEY_ENCIPHERMENT_KEY_USAGE | CERT_KEY_AGREEMENT_KEY_USAGE;
    if ((key_usage[0] & allows) == 0) return false;
  }
  return true;
}

bool EqualsIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// "*.example.com" covers exactly one further label on the left, never a bare IP address.
bool DnsNameMatches(std::wstring_view pattern, std::wstring_view host) {
  if (pattern.starts_with(L"*.")) {
    const size_t dot = host.find(L'.');
    return dot != std::wstring_view::npos && dot > 0 && EqualsIgnoringAsciiCase(pattern.substr(1), host.substr(dot));
  }
  return EqualsIgnoringAsciiCase(pattern, host);
}

// The host's address when it is an IPv4 or IPv6 literal ("[::1]" as WinHTTP gives it too).
std::optional<std::vector<BYTE>> IpAddressOf(std::wstring host) {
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

// The name check as TLS clients make it: the subject alternative names (DNS names, or IP
// addresses for an address), and the common name only when the certificate has no DNS name.
// Done here rather than by the SSL policy, which not every system applies to IP addresses.
bool IssuedFor(PCCERT_CONTEXT certificate, const std::wstring& host) {
  const std::optional<std::vector<BYTE>> address = IpAddressOf(host);
  bool has_dns_name = false;
  const CERT_EXTENSION* extension = CertFindExtension(szOID_SUBJECT_ALT_NAME2, certificate->pCertInfo->cExtension,
                                                     certificate->pCertInfo->rgExtension);
  if (extension != nullptr) {
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData, extension->Value.cbData,
                            CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size)) {
      bool matched = false;
      for (DWORD i = 0; i < names->cAltEntry && !matched; ++i) {
        const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
        if (entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME) {
          has_dns_name = true;
          matched = !address && DnsNameMatches(entry.pwszDNSName, host);
        } else if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS && address) {
          matched = entry.IPAddress.cbData == address->size() &&
                    std::equal(address->begin(), address->end(), entry.IPAddress.pbData);
        }
      }
      LocalFree(names);
      if (matched) return true;
    }
  }
  if (has_dns_name || address) return false;
  wchar_t common_name[256] = {};
  CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), common_name, 256);
  return common_name[0] != L'\0' && DnsNameMatches(common_name, host);
}

DWORD PolicyErrorToWinHttp(DWORD policy_error) {
  switch (policy_error) {
    case static_cast<DWORD>(CERT_E_EXPIRED):
    case static_cast<DWORD>(CERT_E_VALIDITYPERIODNESTING):
      return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
    case static_cast<DWORD>(CERT_E_CN_NO_MATCH):
      return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
    case static_cast<DWORD>(CERT_E_UNTRUSTEDROOT):
    case static_cast<DWORD>(CERT_E_CHAINING):
    case static_cast<DWORD>(CERT_E_UNTRUSTEDTESTROOT):
      return ERROR_WINHTTP_SECURE_INVALID_CA;
    case static_cast<DWORD>(CERT_E_WRONG_USAGE):
      return ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE;
    case static_cast<DWORD>(CRYPT_E_REVOKED):
      return ERROR_WINHTTP_SECURE_CERT_REVOKED;
    case static_cast<DWORD>(CRYPT_E_REVOCATION_OFFLINE):
    case static_cast<DWORD>(CRYPT_E_NO_REVOCATION_CHECK):
      return ERROR_WINHTTP_SECURE_CERT_REV_FAILED;
    default:
      return ERROR_WINHTTP_SECURE_INVALID_CERT;
  }
}

}  // namespace

DWORD LoadTrustedAuthorities(const std::string& pem_path, Store& store) {
  std::string pem;
  if (const DWORD error = ReadWholeFile(pem_path, pem); error != 0) return error;
  Store loaded(CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, CERT_STORE_CREATE_NEW_FLAG, nullptr));
  if (!loaded) return GetLastError();
  constexpr std::string_view kBegin = "-----BEGIN CERTIFICATE-----";
  constexpr std::string_view kEnd = "-----END CERTIFICATE-----";
  int count = 0;
  for (size_t at = pem.find(kBegin); at != std::string::npos; at = pem.find(kBegin, at)) {
    const size_t end = pem.find(kEnd, at);
    if (end == std::string::npos) break;
    const std::string block = pem.substr(at, end + kEnd.size() - at);
    at = end + kEnd.size();
    DWORD size = 0;
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, nullptr,
                              &size, nullptr, nullptr)) {
      continue;
    }
    std::vector<BYTE> der(size);
    if (!CryptStringToBinaryA(block.c_str(), static_cast<DWORD>(block.size()), CRYPT_STRING_BASE64HEADER, der.data(),
                              &size, nullptr, nullptr)) {
      continue;
    }
    if (CertAddEncodedCertificateToStore(loaded.get(), X509_ASN_ENCODING, der.data(), size,
                                         CERT_STORE_ADD_USE_EXISTING, nullptr)) {
      ++count;
    }
  }
  if (count == 0) return ERROR_INVALID_DATA;
  store = std::move(loaded);
  return 0;
}

DWORD CheckServerCertificate(HINTERNET request, const std::wstring& host, HCERTSTORE trusted, bool accept_invalid) {
  PCCERT_CONTEXT raw = nullptr;
  DWORD size = sizeof raw;
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &raw, &size) || raw == nullptr) {
    return ERROR_WINHTTP_SECURE_INVALID_CERT;
  }
  Certificate server(raw);
  if (!AllowsTlsServer(server.get())) return ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE;

  // The chain may use what the server sent beside its certificate and our extra authorities.
  Store extra(CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr));
  if (!extra) return GetLastError();
  if (server->hCertStore != nullptr) CertAddStoreToCollection(extra.get(), server->hCertStore, 0, 0);
  if (trusted != nullptr) CertAddStoreToCollection(extra.get(), trusted, 0, 0);

  LPSTR server_auth[] = {const_cast<LPSTR>(szOID_PKIX_KP_SERVER_AUTH)};
  CERT_CHAIN_PARA chain_para{};
  chain_para.cbSize = sizeof chain_para;
  chain_para.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
  chain_para.RequestedUsage.Usage.cUsageIdentifier = 1;
  chain_para.RequestedUsage.Usage.rgpszUsageIdentifier = server_auth;
  PCCERT_CHAIN_CONTEXT raw_chain = nullptr;
  if (!CertGetCertificateChain(nullptr, server.get(), nullptr, extra.get(), &chain_para, 0, nullptr, &raw_chain)) {
    return GetLastError();
  }
  Chain chain(raw_chain);
  if (chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) {
    return ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE;
  }

  if (!accept_invalid && !IssuedFor(server.get(), host)) return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;

  // The name is judged above; the policy judges the rest.
  DWORD forgiven = (accept_invalid ? kWaivedChecks : 0) | SECURITY_FLAG_IGNORE_CERT_CN_INVALID;
  // An authority from the installation's file is as good as one from the store: the store
  // knows nothing of it, so its "untrusted root" is forgiven when the chain ends there.
  if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0 &&
      !(chain->TrustStatus.dwErrorStatus & CERT_TRUST_IS_PARTIAL_CHAIN)) {
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    PCCERT_CONTEXT root = simple->rgpElement[simple->cElement - 1]->pCertContext;
    if (Contains(trusted, root)) forgiven |= SECURITY_FLAG_IGNORE_UNKNOWN_CA;
  }

  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.fdwChecks = forgiven;
  ssl.pwszServerName = const_cast<wchar_t*>(host.c_str());
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS status{};
  status.cbSize = sizeof status;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &status)) {
    return ERROR_WINHTTP_SECURE_INVALID_CERT;
  }
  return status.dwError == 0 ? 0 : PolicyErrorToWinHttp(status.dwError);
}

}  // namespace dazizud::winhttp
