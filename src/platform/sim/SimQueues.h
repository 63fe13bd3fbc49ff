#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace platform::sim {

// A serial queue on the test's thread. `async` work waits in the queue and is
// run by posts on the simulated loop; `sync` first runs whatever is still
// queued, then its own task, inline, as a real serial queue would finish the
// earlier work before it. A nested `sync` fails loudly; destroying the queue
// runs what is left, as the thread queue does.
class SimSerialQueue : public SerialQueue {
 public:
  SimSerialQueue(RunLoop& loop, std::string label)
      : loop_(loop), label_(std::move(label)), pending_(std::make_shared<std::deque<std::function<void()>>>()) {}
  ~SimSerialQueue() override;
  SimSerialQueue(const SimSerialQueue&) = delete;
  SimSerialQueue& operator=(const SimSerialQueue&) = delete;

  void async(std::function<void()> task) override;
  void sync(const std::function<void()>& task) override;
  bool isCurrent() const override { return depth_ > 0; }

 private:
  void runInside(const std::function<void()>& task);
  void runPending();

  RunLoop& loop_;
  std::string label_;
  int depth_ = 0;
  std::shared_ptr<std::deque<std::function<void()>>> pending_;
};

// The global pool in the simulated world: work and completion both run as
// posts on the loop, in order.
class SimPool : public GlobalPool {
 public:
  explicit SimPool(RunLoop& loop) : loop_(loop) {}
  void run(std::function<void()> work, std::function<void()> completion) override;

 private:
  RunLoop& loop_;
};

}  // namespace platform::sim
