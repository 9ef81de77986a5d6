// Everything one send run works with, passed in instead of globals: the form state and the
// display it reports to, the side effects of this system, and the installation's settings.
#pragma once

#include "base/clock.h"
#include "base/guid.h"
#include "base/shell_opener.h"
#include "files/deployment_settings.h"
#include "files/working_folder.h"
#include "run/display.h"
#include "run/sender_state.h"
#include "service/transport.h"

namespace dazizud {

struct RunContext {
  SenderState& form;
  Display& display;
  SoapTransport& transport;  // the form's SoapTransport1
  Clock& clock;
  GuidSource& guids;
  ShellOpener& opener;
  const WorkingFolder& folder;
  const DeploymentSettings& deployment;
};

}  // namespace dazizud
