/*
 * Runs a serial queue and a global pool on the simulated loop, all on one thread. Each async task
 * waits in a shared deque, and each post it makes runs at most one task from the front. sync and
 * the destructor first run everything still queued, inline. depth_ counts the tasks running right
 * now, which makes a nested sync throw and makes isCurrent true.
 */
#include "platform/sim/SimQueues.h"

namespace platform::sim {

SimSerialQueue::~SimSerialQueue() { runPending(); }

void SimSerialQueue::async(std::function<void()> task) {
  pending_->push_back(std::move(task));
  // The post holds the deque only weakly, so a post that runs after the queue is gone finds
  // nothing to run.
  std::weak_ptr<std::deque<std::function<void()>>> weak = pending_;
  loop_.post([this, weak] {
    // The queue may be gone, or a sync may have run the task already.
    auto pending = weak.lock();
    // A post that lands while a task is running leaves the front task queued, for a later post or
    // a sync to run.
    if (!pending || pending->empty() || depth_ > 0) return;
    auto task = std::move(pending->front());
    pending->pop_front();
    runInside(task);
  });
}

void SimSerialQueue::sync(const std::function<void()>& task) {
  if (depth_ > 0) throw NestedQueueCall(label_);
  runPending();
  runInside(task);
}

void SimSerialQueue::runPending() {
  while (!pending_->empty()) {
    auto task = std::move(pending_->front());
    pending_->pop_front();
    runInside(task);
  }
}

void SimSerialQueue::runInside(const std::function<void()>& task) {
  ++depth_;
  try {
    task();
  } catch (...) {
    // The count is restored before rethrowing, so a task that throws does not leave isCurrent
    // stuck at true.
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
