#pragma once
#include <string>

#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace platform::sim {

// A serial queue that runs `sync` work inline on the caller's thread and
// `async` work as posts on the simulated loop, so tests stay on one thread
// and deterministic. A nested `sync` still fails loudly.
class SimSerialQueue : public SerialQueue {
 public:
  SimSerialQueue(RunLoop& loop, std::string label) : loop_(loop), label_(std::move(label)) {}
  void async(std::function<void()> task) override;
  void sync(const std::function<void()>& task) override;
  bool isCurrent() const override { return depth_ > 0; }

 private:
  RunLoop& loop_;
  std::string label_;
  int depth_ = 0;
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
