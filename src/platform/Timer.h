#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/RunLoop.h"

namespace platform {

// A timer kept in a field: starting it stops the one it holds, so one field
// never runs two timers. Stops itself when destroyed.
class Timer {
 public:
  explicit Timer(RunLoop& loop) : loop_(&loop) {}
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;
  ~Timer() { stop(); }

  void start(Duration interval, bool repeats, std::function<void()> fire);
  void stop();
  bool isValid() const { return id_ != 0; }
  Duration interval() const { return interval_; }

 private:
  void arm();

  RunLoop* loop_;
  RunLoop::TaskId id_ = 0;
  Duration interval_{0};
  bool repeats_ = false;
  // Shared so that a firing callback that restarts or destroys the timer
  // keeps its own function alive until it returns.
  std::shared_ptr<std::function<void()>> fire_;
};

// Delayed calls that an owner can cancel together, as the phone's
// "perform after delay" with "cancel previous perform requests with target".
class DelayedCalls {
 public:
  explicit DelayedCalls(RunLoop& loop) : loop_(&loop) {}
  DelayedCalls(const DelayedCalls&) = delete;
  DelayedCalls& operator=(const DelayedCalls&) = delete;
  ~DelayedCalls() { cancelAll(); }

  void after(Duration delay, std::function<void()> task);
  void cancelAll();
  std::size_t pending() const { return ids_.size(); }

 private:
  RunLoop* loop_;
  std::vector<RunLoop::TaskId> ids_;
};

}  // namespace platform
