// Long work beside a turning event loop: the send run goes to a thread of its own while the
// window's thread keeps painting and answering the desktop, and every call the work makes on
// the window is carried back to the window's thread, one at a time, in the work's order.
#pragma once

#include <functional>

class QObject;

namespace dazizud {

// Runs work on a new thread and returns when it has ended; until then the calling thread
// processes its events (paints, timers, input). An exception work raises is raised again
// here, after the thread has ended.
void RunBesideEvents(const std::function<void()>& work);

// Runs call on owner's thread and returns when it has ended there; at once when called on
// that thread. That thread must be processing events (RunBesideEvents does). An exception
// call raises is raised again on the calling thread.
void CallOnThreadOf(const QObject& owner, const std::function<void()>& call);

}  // namespace dazizud
