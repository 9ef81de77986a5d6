// What every integrator operation works with: the transport that carries it, the clock and
// GUID source its request stamps come from, and the installation's endpoint and product
// domain. The operations touch nothing else: no window, no working folder, no form state.
#pragma once

#include <string>

#include "base/clock.h"
#include "base/guid.h"
#include "service/transport.h"

namespace dazizud {

struct Session {
  SoapTransport& transport;  // the form's SoapTransport1
  Clock& clock;
  GuidSource& guids;
  std::string endpoint;        // ServiceEndpoint
  std::string product_domain;  // ProductDomain: HOSTNAME of the lookup and submission headers
};

}  // namespace dazizud
