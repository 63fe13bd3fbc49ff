#include "platform/sim/SimQueues.h"

namespace platform::sim {

void SimSerialQueue::async(std::function<void()> task) {
  loop_.post([this, task = std::move(task)] { sync(task); });
}

void SimSerialQueue::sync(const std::function<void()>& task) {
  if (depth_ > 0) throw NestedQueueCall(label_);
  ++depth_;
  try {
    task();
  } catch (...) {
    --depth_;
    throw;
  }
  --depth_;
}

void SimPool::run(std::function<void()> work, std::function<void()> completion) {
  loop_.post([this, work = std::move(work), completion = std::move(completion)]() mutable {
    if (work) work();
    if (completion) loop_.post(std::move(completion));
  });
}

}  // namespace platform::sim
