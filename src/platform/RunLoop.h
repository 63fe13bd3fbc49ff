#pragma once
#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace platform {

// The main thread's run loop. Every timer, socket event and reply handler of
// the client runs here, one after another.
class RunLoop {
 public:
  using Task = std::function<void()>;
  using TaskId = std::uint64_t;

  virtual ~RunLoop() = default;

  // Runs the task on the main thread after everything already posted.
  // Safe to call from any thread.
  virtual void post(Task task) = 0;

  // Runs the task once after the delay unless cancelled first. Main thread only.
  virtual TaskId schedule(Duration delay, Task task) = 0;
  virtual void cancel(TaskId id) = 0;

  virtual TimePoint now() const = 0;

  // True when called on the loop's own thread.
  virtual bool isMainThread() const = 0;
};

}  // namespace platform
