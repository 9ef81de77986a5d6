/*
 * Builds the HTTP transport from an installation's deployment settings, copying each
 * transport-related setting field for field into TransportSettings before NewSoapHttpTransport is
 * called.
 */
#include "run/transport_for_deployment.h"

#include "service/soap_http_transport.h"

namespace dazizud {

// Copies seven values, among them allow_legacy_renegotiation and proxy, which the header's comment
// does not list.
TransportSettings TransportSettingsOf(const DeploymentSettings& deployment) {
  TransportSettings settings;
  settings.trusted_certificates = deployment.TrustedCertificates;
  settings.accept_invalid_certificates = deployment.AcceptInvalidCertificates;
  settings.connect_timeout = deployment.ConnectTimeout;
  settings.stall_timeout = deployment.StallTimeout;
  settings.max_response_bytes = deployment.MaxResponseBytes;
  settings.allow_legacy_renegotiation = deployment.AllowLegacyRenegotiation;
  settings.proxy = deployment.Proxy;
  return settings;
}

std::unique_ptr<SoapTransport> NewTransportFor(const DeploymentSettings& deployment) {
  return NewSoapHttpTransport(TransportSettingsOf(deployment));
}

}  // namespace dazizud
