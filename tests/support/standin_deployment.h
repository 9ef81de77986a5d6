// Deployment settings for talking to a test's stand-in: its endpoint, the private CA as the
// trusted authority, and time-outs of 2 s so that a fault ends a test quickly.
#pragma once

#include <string>

#include "files/deployment_settings.h"
#include "tests/support/standin_process.h"

namespace dazizud::testing {

// `base` with the endpoint, the test CA and the short time-outs set; the rest is kept.
inline DeploymentSettings StandinDeployment(const std::string& endpoint, DeploymentSettings base = {}) {
  base.ServiceEndpoint = endpoint;
  base.TrustedCertificates = TestCa::Get().CaFile();
  base.ConnectTimeout = 2;
  base.StallTimeout = 2;
  return base;
}

}  // namespace dazizud::testing
