#include "service/certificate_check_winhttp.h"

#include <optional>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "platform/read_only_file.h"
#include "platform/wide_text_win32.h"
#include "service/host_name_check_wine.h"

namespace dazizud::winhttp {

namespace {

// The SSL policy's flag for a revocation problem (wininet.h's SECURITY_FLAG_IGNORE_REVOCATION).
constexpr DWORD kIgnoreRevocation = 0x00000080;
constexpr DWORD kWaivedChecks = SECURITY_FLAG_IGNORE_UNKNOWN_CA | SECURITY_FLAG_IGNORE_CERT_DATE_INVALID |
                                SECURITY_FLAG_IGNORE_CERT_CN_INVALID | kIgnoreRevocation;
// The same four in the chain's trust status: dates, an unknown or untrusted authority (a
// partial chain and a self-signed certificate included), revocation.
constexpr DWORD kWaivedTrustErrors = CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED |
                                     CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN |
                                     CERT_TRUST_IS_REVOKED | CERT_TRUST_REVOCATION_STATUS_UNKNOWN |
                                     CERT_TRUST_IS_OFFLINE_REVOCATION;

// The file's bytes; the system's error number when it cannot be read.
DWORD ReadWholeFile(const std::string& path, std::string& bytes) {
  try {
    bytes = ReadOnlyFile(path).ReadRest();
    return 0;
  } catch (const FileOpenError& failure) {
    return static_cast<DWORD>(failure.code());
  } catch (const InOutError& failure) {
    return static_cast<DWORD>(failure.code());
  }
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

// What is left of the chain's own trust status once the forgiven problems are taken out,
// as the WinHTTP error that names it; 0 when nothing is left.
DWORD TrustStatusToWinHttp(DWORD status) {
  if (status == CERT_TRUST_NO_ERROR) return 0;
  if (status & CERT_TRUST_IS_NOT_VALID_FOR_USAGE) return ERROR_WINHTTP_SECURE_CERT_WRONG_USAGE;
  if (status & (CERT_TRUST_IS_PARTIAL_CHAIN | CERT_TRUST_IS_UNTRUSTED_ROOT)) return ERROR_WINHTTP_SECURE_INVALID_CA;
  if (status & (CERT_TRUST_IS_NOT_TIME_VALID | CERT_TRUST_IS_NOT_TIME_NESTED)) {
    return ERROR_WINHTTP_SECURE_CERT_DATE_INVALID;
  }
  if (status & CERT_TRUST_IS_REVOKED) return ERROR_WINHTTP_SECURE_CERT_REVOKED;
  if (status & (CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION)) {
    return ERROR_WINHTTP_SECURE_CERT_REV_FAILED;
  }
  return ERROR_WINHTTP_SECURE_INVALID_CERT;  // a bad signature, a cycle, a broken constraint, ...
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
  // The system's engine as it is configured (on Windows it may fetch a root it does not hold
  // yet from the system's root program); no revocation check is asked for, as on Linux.
  PCCERT_CHAIN_CONTEXT raw_chain = nullptr;
  if (!CertGetCertificateChain(nullptr, server.get(), nullptr, extra.get(), &chain_para, 0, nullptr, &raw_chain)) {
    return GetLastError();
  }
  Chain chain(raw_chain);

  // The chain's own trust status decides first. An authority from the installation's file is
  // as good as one from the store: the store knows nothing of it, so its "untrusted root" is
  // forgiven when the whole chain up to a self-signed root was found and that root is in the
  // file. A partial chain is never forgiven but by the waiver.
  DWORD status = chain->TrustStatus.dwErrorStatus;
  bool root_from_file = false;
  if (chain->cChain > 0 && chain->rgpChain[0]->cElement > 0 && !(status & CERT_TRUST_IS_PARTIAL_CHAIN)) {
    const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
    root_from_file = Contains(trusted, simple->rgpElement[simple->cElement - 1]->pCertContext);
  }
  if (root_from_file) status &= ~CERT_TRUST_IS_UNTRUSTED_ROOT;
  if (accept_invalid) status &= ~kWaivedTrustErrors;
  if (const DWORD refusal = TrustStatusToWinHttp(status); refusal != 0) return refusal;

  // Then the system's SSL policy, with the server name unless the waiver forgives the name.
  const std::optional<std::wstring> server_name = ServerNameForSslPolicy(host);
  SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl{};
  ssl.cbSize = sizeof ssl;
  ssl.dwAuthType = AUTHTYPE_SERVER;
  ssl.fdwChecks = (accept_invalid ? kWaivedChecks : 0) | (root_from_file ? SECURITY_FLAG_IGNORE_UNKNOWN_CA : 0);
  ssl.pwszServerName = accept_invalid || !server_name ? nullptr : const_cast<wchar_t*>(server_name->c_str());
  CERT_CHAIN_POLICY_PARA policy{};
  policy.cbSize = sizeof policy;
  policy.pvExtraPolicyPara = &ssl;
  CERT_CHAIN_POLICY_STATUS verdict{};
  verdict.cbSize = sizeof verdict;
  if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain.get(), &policy, &verdict)) {
    return ERROR_WINHTTP_SECURE_INVALID_CERT;
  }
  if (verdict.dwError != 0) return PolicyErrorToWinHttp(verdict.dwError);

  // Where the policy judged the name more loosely than RFC 6125, or not at all (wine), the
  // rule refuses too.
  if (!accept_invalid && !HostNameMatchesRfc6125(server.get(), host)) return ERROR_WINHTTP_SECURE_CERT_CN_INVALID;
  return 0;
}

}  // namespace dazizud::winhttp
