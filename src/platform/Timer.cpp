/*
 * Schedules run-loop tasks for Timer and DelayedCalls and keeps the ids of pending ones for
 * cancelling: a repeating timer re-arms itself before each firing, and each delayed call drops its
 * own id when it runs.
 */
#include "platform/Timer.h"

#include <algorithm>
#include <vector>

namespace platform {

void Timer::start(Duration interval, bool repeats, std::function<void()> fire) {
  stop();
  interval_ = interval;
  repeats_ = repeats;
  fire_ = std::make_shared<std::function<void()>>(std::move(fire));
  arm();
}

void Timer::arm() {
  auto fire = fire_;
  id_ = loop_->schedule(interval_, [this, fire] {
    // Cleared, then re-armed, before the call, so a callback that stops or restarts the timer
    // cancels or replaces the task armed here.
    id_ = 0;
    if (repeats_) arm();
    (*fire)();
  });
}

void Timer::stop() {
  if (id_ != 0) loop_->cancel(id_);
  id_ = 0;
}

void DelayedCalls::after(Duration delay, std::function<void()> task) {
  // The task learns its own id through this holder, filled once schedule returns.
  auto holder = std::make_shared<RunLoop::TaskId>(0);
  *holder = loop_->schedule(delay, [this, holder, task = std::move(task)] {
    ids_.erase(std::remove(ids_.begin(), ids_.end(), *holder), ids_.end());
    task();
  });
  ids_.push_back(*holder);
}

void DelayedCalls::cancelAll() {
  auto ids = std::move(ids_);
  ids_.clear();
  for (auto id : ids) loop_->cancel(id);
}

}  // namespace platform
