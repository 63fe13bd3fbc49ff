/*
 * run queues a job in the person lane or the rows lane and posts one turn for it. Each turn takes
 * the front of the person lane if it has any, else the front of the rows lane, so turns and jobs
 * match by count, not by which job posted the turn. Turns hold only a weak pointer, so once the
 * queue is destroyed they do nothing.
 */
#include "platform/sim/SimLargeDecodeQueue.h"

namespace platform::sim {

void SimLargeDecodeQueue::run(Asker asker, std::function<void()> work, std::function<void()> completion) {
  if (lanes_->stopped) return;
  (asker == Asker::Person ? lanes_->person : lanes_->rows).emplace_back(std::move(work), std::move(completion));
  std::weak_ptr<Lanes> weak = lanes_;
  RunLoop* loop = &loop_;
  loop_.post([weak, loop] {
    auto lanes = weak.lock();
    if (!lanes || lanes->stopped) return;
    auto& lane = lanes->person.empty() ? lanes->rows : lanes->person;
    if (lane.empty()) return;
    Job job = std::move(lane.front());
    lane.pop_front();
    if (job.first) job.first();
    // The completion is posted after the work, and is skipped if the work stopped the queue.
    if (job.second && !lanes->stopped) loop->post(std::move(job.second));
  });
}

void SimLargeDecodeQueue::stop() {
  lanes_->stopped = true;
  lanes_->person.clear();
  lanes_->rows.clear();
}

}  // namespace platform::sim
