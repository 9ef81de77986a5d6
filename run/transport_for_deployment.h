// The transport an installation's deployment settings ask for.
#pragma once

#include <memory>

#include "files/deployment_settings.h"
#include "service/transport.h"
#include "service/transport_settings.h"

namespace dazizud {

// TrustedCertificates, AcceptInvalidCertificates, ConnectTimeout, StallTimeout and
// MaxResponseBytes as the transport takes them.
TransportSettings TransportSettingsOf(const DeploymentSettings& deployment);

// NewSoapHttpTransport(TransportSettingsOf(deployment)).
std::unique_ptr<SoapTransport> NewTransportFor(const DeploymentSettings& deployment);

}  // namespace dazizud
