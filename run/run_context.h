// Everything one send run works with, passed to the operations instead of globals.
#pragma once

#include "files/deployment_settings.h"
#include "files/working_folder.h"
#include "run/display.h"
#include "run/environment.h"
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
