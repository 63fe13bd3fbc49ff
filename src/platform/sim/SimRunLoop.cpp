/*
 * Keeps a virtual clock that moves only when a timer fires or a run call advances it. Posts wait
 * in a mutex-guarded deque. Timers live in a map keyed by (due, id), and dueOf_ indexes them by id
 * for cancel. The run methods alternate between draining every post and firing the earliest due
 * timer, so posts made before a timer fires run ahead of it.
 */
#include "platform/sim/SimRunLoop.h"

namespace platform::sim {

SimRunLoop::SimRunLoop() : owner_(std::this_thread::get_id()) {}

void SimRunLoop::post(Task task) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(task));
}

RunLoop::TaskId SimRunLoop::schedule(Duration delay, Task task) {
  // A negative delay is clamped to zero, so the timer fires at the current time and never earlier.
  if (delay < Duration(0)) delay = Duration(0);
  TaskId id = nextId_++;
  TimePoint due = now_ + delay;
  timers_.emplace(std::make_pair(due, id), std::move(task));
  dueOf_[id] = due;
  return id;
}

void SimRunLoop::cancel(TaskId id) {
  auto it = dueOf_.find(id);
  if (it == dueOf_.end()) return;
  timers_.erase({it->second, id});
  dueOf_.erase(it);
}

bool SimRunLoop::runPosted() {
  bool ran = false;
  for (;;) {
    Task task;
    {
      std::lock_guard lock(postMutex_);
      if (posted_.empty()) break;
      task = std::move(posted_.front());
      posted_.pop_front();
    }
    task();
    ran = true;
  }
  return ran;
}

bool SimRunLoop::fireNextTimer(TimePoint limit) {
  if (timers_.empty()) return false;
  auto it = timers_.begin();
  if (it->first.first > limit) return false;
  // Taking the max keeps the clock from going back: a timer due at 5 ms that fires when now is 8
  // ms leaves now at 8 ms.
  now_ = std::max(now_, it->first.first);
  Task task = std::move(it->second);
  dueOf_.erase(it->first.second);
  timers_.erase(it);
  task();
  return true;
}

void SimRunLoop::runUntilIdle() {
  for (;;) {
    runPosted();
    if (!fireNextTimer(now_)) {
      // A timer that fired may have posted more tasks. The loop is idle only when no timer is due
      // and no post ran.
      if (!runPosted()) return;
    }
  }
}

void SimRunLoop::runFor(Duration d) {
  TimePoint end = now_ + d;
  for (;;) {
    runUntilIdle();
    if (!fireNextTimer(end)) break;
  }
  // Once the last due timer has run, the clock lands exactly on the end, even if nothing was due
  // then.
  now_ = end;
  runUntilIdle();
}

bool SimRunLoop::runUntil(const std::function<bool()>& done, Duration limit) {
  TimePoint end = now_ + limit;
  runUntilIdle();
  while (!done()) {
    if (!fireNextTimer(end)) {
      // When no timer is due before the limit, the clock jumps to the limit and `done` is checked
      // one last time. For example, with a 10 s limit and no timers, it returns whatever `done`
      // says at 10 s.
      now_ = end;
      runUntilIdle();
      return done();
    }
    runUntilIdle();
  }
  return true;
}

}  // namespace platform::sim
