/*
 * Loads the deployment settings from the executable's folder; any exception becomes a reason
 * passed to report and an empty result.
 */
#include "window_model/window_deployment.h"

#include <exception>

#include "platform/install_folders.h"

namespace dazizud {

std::optional<DeploymentSettings> LoadWindowDeployment(const std::function<void(const std::string& reason)>& report) {
  try {
    return LoadDeploymentSettings(ExecutableFolder());
  } catch (const std::exception& error) {
    report(error.what());
    return std::nullopt;
  }
}

}  // namespace dazizud
