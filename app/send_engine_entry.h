// The one entry point of the send engine module (dazizud-send-engine.so): the send run with
// everything it needs (libcurl, OpenSSL, libxml2), kept out of the window's executable so that
// the window appears without loading them. The window looks the entry up by its plain C name.
// Window and module come from one build; the interface number guards against a module left
// over from another one.
#pragma once

#include <string>

#include "run/stop_switch.h"
#include "files/deployment_settings.h"
#include "files/working_folder.h"
#include "run/display.h"
#include "run/sender_state.h"

namespace dazizud {

inline constexpr unsigned kSendEngineInterface = 2;
inline constexpr const char* kSendEngineEntryName = "dazizud_send_engine_run";

// What the window lends the run for its duration.
struct SendEngineRequest {
  unsigned interface = kSendEngineInterface;
  SenderState* form = nullptr;
  Display* display = nullptr;  // the window
  const WorkingFolder* folder = nullptr;
  const DeploymentSettings* deployment = nullptr;
  std::string* failure = nullptr;  // receives why the run could not start
  StopSwitch* stop = nullptr;       // the run's transport is attached to it; may be null
};

}  // namespace dazizud

extern "C" {
// Performs one send run on the request's display, with the system's clock, GUIDs and desktop
// opener and an HTTPS transport for the deployment. Never raises. Returns 0 when the run took
// place (its outcome is on the display), otherwise 1 with *request->failure saying why the
// run could not start (nothing has been shown or sent then).
using DazizudSendEngineEntry = int (*)(const dazizud::SendEngineRequest* request);
}
