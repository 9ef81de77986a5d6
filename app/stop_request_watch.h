// The system's stop requests (SIGTERM, SIGINT, SIGHUP) for the status window: each goes at
// once, from the signal handler, to the stop switch of the send run (so the exchange in
// progress ends without waiting for the window's thread), and then as a Qt signal to the
// window's thread, where the program asks its window to close.
#pragma once

#include <QObject>
#include <QSocketNotifier>

#include "run/stop_switch.h"

namespace dazizud {

class StopRequestWatch : public QObject {
  Q_OBJECT

 public:
  // Installs the handlers, which stay installed until the process ends: one watch per
  // process, on the application's thread, and run must live as long as the process.
  explicit StopRequestWatch(StopSwitch& run);

 signals:
  // On the watch's thread, once per arrival (requests that come together may be one).
  void stopRequested();

 private:
  void Drain();

  QSocketNotifier notifier_;
};

}  // namespace dazizud
