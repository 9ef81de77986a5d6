// The deployment settings a window program starts with.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "files/deployment_settings.h"

namespace dazizud {

// The settings of dazizud.ini beside the executable, else of the system-wide file, else the
// built-in defaults. A broken file means nothing can be sent: report says why (an error box
// in the programs), and the result is empty.
std::optional<DeploymentSettings> LoadWindowDeployment(const std::function<void(const std::string& reason)>& report);

}  // namespace dazizud
