#include "service/tls_verification.h"

#include <curl/curl.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

namespace dazizud {

bool IsWaivedCertificateError(int x509_error) {
  switch (x509_error) {
    // validity dates
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    // unknown or untrusted authority, self-signed certificates
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
    case X509_V_ERR_UNABLE_TO_VERIFY_LEAF_SIGNATURE:
    case X509_V_ERR_CERT_UNTRUSTED:
    // host name (libcurl checks it itself; VERIFYHOST is off under the waiver as well)
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH:
    // revocation status
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CERT_REVOKED:
      return true;
    default:
      return false;
  }
}

namespace {

int ForgiveWaivedErrors(int preverify_ok, X509_STORE_CTX* store) {
  if (preverify_ok == 1) return 1;
  if (!IsWaivedCertificateError(X509_STORE_CTX_get_error(store))) return 0;
  // libcurl reads SSL_get_verify_result after the handshake, which keeps the last error
  // even when the callback let it pass: clear it so a forgiven problem leaves no trace.
  X509_STORE_CTX_set_error(store, X509_V_OK);
  return 1;
}

}  // namespace

CURLcode ConfigureTlsContext(CURL* /*curl*/, void* ssl_ctx, void* policy_ptr) {
  auto* ctx = static_cast<SSL_CTX*>(ssl_ctx);
  const auto* policy = static_cast<const TlsPolicy*>(policy_ptr);
  // libcurl has loaded the system's authorities into this store already; ours join them.
  if (!policy->trusted_certificates.empty()) {
    X509_STORE* store = SSL_CTX_get_cert_store(ctx);
    if (store == nullptr || X509_STORE_load_file(store, policy->trusted_certificates.c_str()) != 1) {
      return CURLE_SSL_CACERT_BADFILE;
    }
  }
  if (policy->allow_legacy_renegotiation) SSL_CTX_set_options(ctx, SSL_OP_LEGACY_SERVER_CONNECT);
  if (policy->accept_invalid_certificates) {
    // Peer verification stays on: switching it off would skip the key-usage check too.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, ForgiveWaivedErrors);
  }
  return CURLE_OK;
}

}  // namespace dazizud
