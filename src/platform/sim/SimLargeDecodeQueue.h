#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <utility>

#include "platform/LargeDecodeQueue.h"
#include "platform/RunLoop.h"

namespace platform::sim {

// The large-decode queue in the simulated world: each decode given posts a
// turn on the loop, and each turn runs the next decode waiting (the
// person's first), then posts its completion; all on the test's thread, in
// order.
class SimLargeDecodeQueue : public LargeDecodeQueue {
 public:
  explicit SimLargeDecodeQueue(RunLoop& loop) : loop_(loop) {}
  void run(Asker asker, std::function<void()> work, std::function<void()> completion = {}) override;
  // As the production queue's: what waits is dropped, later decodes too.
  void stop();
  // How many decodes wait.
  std::size_t waiting() const { return lanes_->person.size() + lanes_->rows.size(); }

 private:
  using Job = std::pair<std::function<void()>, std::function<void()>>;
  struct Lanes {
    std::deque<Job> person;
    std::deque<Job> rows;
    bool stopped = false;
  };
  RunLoop& loop_;
  std::shared_ptr<Lanes> lanes_ = std::make_shared<Lanes>();
};

}  // namespace platform::sim
