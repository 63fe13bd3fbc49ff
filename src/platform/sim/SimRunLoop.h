#pragma once
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/RunLoop.h"

namespace platform::sim {

// The simulated main loop: time stands still until a test advances it, and
// then every timer due on the way fires in time order, each after the posts
// made before it. Everything runs on the test's thread.
class SimRunLoop : public RunLoop {
 public:
  SimRunLoop();

  void post(Task task) override;
  TaskId schedule(Duration delay, Task task) override;
  void cancel(TaskId id) override;
  TimePoint now() const override { return now_; }
  bool isMainThread() const override { return std::this_thread::get_id() == owner_; }

  // Runs posted tasks and timers due now until nothing is left to run now.
  void runUntilIdle();
  // Advances virtual time by `d`, running everything that comes due.
  void runFor(Duration d);
  // Advances until `done()` holds or `limit` passes; true when it held.
  bool runUntil(const std::function<bool()>& done, Duration limit);
  std::size_t pendingTimers() const { return timers_.size(); }
  Duration elapsed() const { return now_ - TimePoint{}; }

 private:
  bool runPosted();
  // Fires the earliest timer due at or before `limit`; false when none.
  bool fireNextTimer(TimePoint limit);

  std::thread::id owner_;
  TimePoint now_{};
  TaskId nextId_ = 1;
  std::mutex postMutex_;
  std::deque<Task> posted_;
  // (due, id) orders timers due together by creation.
  std::map<std::pair<TimePoint, TaskId>, Task> timers_;
  std::map<TaskId, TimePoint> dueOf_;
};

}  // namespace platform::sim
