/*
 * Runs posted tasks on the thread that owns context_ through a queued invocation, and runs delayed
 * tasks on single-shot precise QTimers parented to context_ and kept in timers_ by id. A timer
 * runs its task only while its id is still mapped, so firing and cancel each erase the entry and
 * whichever comes first wins.
 */
#include "platform/qt/QtRunLoop.h"

#include <QCoreApplication>
#include <QThread>

namespace platform::qt {

QtRunLoop::QtRunLoop() = default;

QtRunLoop::~QtRunLoop() {
  for (auto& [id, timer] : timers_) delete timer;
}

void QtRunLoop::post(Task task) {
  QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

RunLoop::TaskId QtRunLoop::schedule(Duration delay, Task task) {
  TaskId id = nextId_++;
  auto* timer = new QTimer(&context_);
  timer->setSingleShot(true);
  timer->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer, &QTimer::timeout, &context_, [this, id, task = std::move(task)] {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->deleteLater();
    timers_.erase(it);
    task();
  });
  timers_[id] = timer;
  // A negative delay is clamped to zero, so the task runs on a later pass of the event loop rather
  // than at once.
  timer->start(static_cast<int>(std::max<long long>(0, delay.count())));
  return id;
}

void QtRunLoop::cancel(TaskId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}

TimePoint QtRunLoop::now() const {
  return std::chrono::time_point_cast<Duration>(std::chrono::steady_clock::now());
}

bool QtRunLoop::isMainThread() const { return QThread::currentThread() == context_.thread(); }

}  // namespace platform::qt
