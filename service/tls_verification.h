// How the transport judges the integrator's certificate. libcurl (built with OpenSSL) hands
// us each new connection's SSL_CTX through CURLOPT_SSL_CTX_FUNCTION; there we add the
// installation's extra authorities to the system's, and, only when the installation asks
// for it, install a verify callback that forgives exactly four kinds of problem.
#pragma once

#include <string>

#include <curl/curl.h>

namespace dazizud {

struct TlsPolicy {
  // PEM file of authorities trusted besides the system's store; empty for none.
  std::string trusted_certificates;
  // Forgive validity dates, host name, unknown or untrusted authority (a self-signed
  // certificate included) and revocation; everything else, key usage included, still fails.
  bool accept_invalid_certificates = false;
  // SSL_OP_LEGACY_SERVER_CONNECT: complete the handshake with a server that lacks secure
  // renegotiation (RFC 5746).
  bool allow_legacy_renegotiation = false;
};

// The CURLOPT_SSL_CTX_FUNCTION callback; CURLOPT_SSL_CTX_DATA must point to a TlsPolicy that
// outlives the transfer. Returns CURLE_OK, or CURLE_SSL_CACERT_BADFILE when the trusted file
// cannot be loaded (the connection is then never attempted).
CURLcode ConfigureTlsContext(CURL* curl, void* ssl_ctx, void* policy);

// True for the OpenSSL verification errors the waiver forgives.
bool IsWaivedCertificateError(int x509_error);

}  // namespace dazizud
