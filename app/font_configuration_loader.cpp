#include "app/font_configuration_loader.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace dazizud {

FontConfigurationLoader::FontConfigurationLoader() {
  try {
    // fontconfig makes its current configuration once, whichever thread asks first.
    thread_ = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: the toolkit reads the configuration when it first needs it.
  }
}

void FontConfigurationLoader::Wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace dazizud
