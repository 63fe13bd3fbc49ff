#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace platform {

// A serial queue: tasks run one at a time, in order. `sync` waits for its task;
// a `sync` from inside the same queue would deadlock on the phone, here it
// throws NestedQueueCall instead.
class SerialQueue {
 public:
  virtual ~SerialQueue() = default;
  virtual void async(std::function<void()> task) = 0;
  virtual void sync(const std::function<void()>& task) = 0;
  virtual bool isCurrent() const = 0;
};

struct NestedQueueCall : std::logic_error {
  explicit NestedQueueCall(const std::string& label)
      : std::logic_error("sync call on serial queue '" + label + "' from inside itself") {}
};

// The global pool: work runs off the main thread, the completion comes back on
// the main thread.
class GlobalPool {
 public:
  virtual ~GlobalPool() = default;
  virtual void run(std::function<void()> work, std::function<void()> completion = {}) = 0;
};

}  // namespace platform
