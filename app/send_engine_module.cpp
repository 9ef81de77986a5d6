// The send engine module: the entry point the window finds with dlsym. Only this function is
// exported; the core it links is kept private to the module.
#include <exception>
#include <memory>
#include <type_traits>

#include "app/send_engine_entry.h"
#include "platform/desktop_opener.h"
#include "platform/random_guid.h"
#include "platform/system_clock.h"
#include "run/send_run.h"
#include "run/transport_for_deployment.h"

extern "C" __attribute__((visibility("default"))) int dazizud_send_engine_run(const dazizud::SendEngineRequest* request) {
  using namespace dazizud;
  if (request == nullptr || request->failure == nullptr) return 1;
  if (request->interface != kSendEngineInterface) {
    *request->failure = "Gönderim modülü bu programın sürümüne ait değil.";
    return 1;
  }
  try {
    SystemClock clock;
    RandomGuidSource guids;
    DesktopShellOpener opener;
    const std::unique_ptr<SoapTransport> transport = NewTransportFor(*request->deployment);
    RunContext run{*request->form, *request->display, *transport, clock, guids, opener, *request->folder,
                   *request->deployment};
    // A stop request ends the exchange in progress (or the next one), which fails as aborted; the run
    // then ends through its catch-all and removes its temporaries. Detached before the
    // transport goes, however the run ends.
    struct Attachment {
      StopSwitch* stop;
      ~Attachment() {
        if (stop != nullptr) stop->Detach();
      }
    } attachment{request->stop};
    if (attachment.stop != nullptr) attachment.stop->Attach(*transport);
    RunSend(run);  // never raises: every failure of the run ends on the display
    return 0;
  } catch (const std::exception& failure) {
    *request->failure = failure.what();
  } catch (...) {
    *request->failure = "Gönderim başlatılamadı.";
  }
  return 1;
}

// The type the window calls it through.
static_assert(std::is_same_v<decltype(&dazizud_send_engine_run), DazizudSendEngineEntry>);
