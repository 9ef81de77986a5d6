#include "app/run_beside_events.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <atomic>
#include <exception>
#include <thread>

namespace dazizud {

void RunBesideEvents(const std::function<void()>& work) {
  QObject waker;  // receives the work's "ended"; outlives the thread, which is joined first
  std::atomic<bool> ended{false};
  std::exception_ptr failure;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
    ended.store(true);
    QMetaObject::invokeMethod(&waker, [] {}, Qt::QueuedConnection);  // wakes the loop below
  });
  // A loop of its own rather than a QEventLoop: an application told to quit in the meantime
  // makes every event loop return at once, and this one must keep serving the work's calls
  // until the work has ended.
  while (!ended.load()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  worker.join();
  if (failure) std::rethrow_exception(failure);
}

void CallOnThreadOf(const QObject& owner, const std::function<void()>& call) {
  if (QThread::currentThread() == owner.thread()) {
    call();
    return;
  }
  std::exception_ptr failure;
  QMetaObject::invokeMethod(
      const_cast<QObject*>(&owner),
      [&] {
        try {
          call();
        } catch (...) {
          failure = std::current_exception();
        }
      },
      Qt::BlockingQueuedConnection);
  if (failure) std::rethrow_exception(failure);
}

}  // namespace dazizud
