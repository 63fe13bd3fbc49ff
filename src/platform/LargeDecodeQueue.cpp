#include "platform/LargeDecodeQueue.h"

#include <memory>

namespace platform {

void runPlanned(GlobalPool& pool, LargeDecodeQueue* large, LargeDecodeQueue::Asker asker,
                std::function<PlannedWork()> plan, std::function<void()> completion) {
  auto planned = std::make_shared<PlannedWork>();
  const bool queued = large != nullptr;
  pool.run(
      [plan = std::move(plan), planned, queued] {
        if (plan) *planned = plan();
        // A large one waits for the queue, unless there is none.
        if (planned->work && (!planned->large || !queued)) {
          planned->work();
          planned->work = nullptr;
        }
      },
      // Handed over from the main thread: a pool thread never touches the
      // queue, so the queue may stop and go while the pool still ends its work.
      [large, asker, planned, completion = std::move(completion)]() mutable {
        if (planned->work) {
          large->run(asker, std::move(planned->work), std::move(completion));
          return;
        }
        if (completion) completion();
      });
}

}  // namespace platform
