// Reading the system's font configuration beside the toolkit's own start-up.
#pragma once

#include <thread>

namespace dazizud {

// Reads fontconfig's configuration and font caches on a thread of its own. Made before the
// application object, it does that while the toolkit connects to the display and waits on it:
// a few milliseconds of processor time that would otherwise come after the connection, just
// before the window's first text. Wait() for it (the destructor does too) before the toolkit
// first asks for a font, so the configuration is read once. Without a thread to spare the
// toolkit simply reads the configuration itself when it first needs it.
class FontConfigurationLoader {
 public:
  FontConfigurationLoader();
  ~FontConfigurationLoader() { Wait(); }
  FontConfigurationLoader(const FontConfigurationLoader&) = delete;
  FontConfigurationLoader& operator=(const FontConfigurationLoader&) = delete;

  void Wait();

 private:
  std::thread thread_;
};

}  // namespace dazizud
