#pragma once
#include <functional>

#include "platform/Queues.h"

namespace platform {

// Where picture decodes too large to run beside others wait: a progressive
// photo, whose decoder keeps its whole image's coefficients whatever size
// it decodes to, or a picture decoded whole before it is scaled. They run
// one at a time, the person's own first, so that at most one such set of
// buffers lives at once; the pool's threads hand them over and go on with
// their other work (taps, previews, pages, sends) at once. Completions come
// back on the main thread. In the simulated world it runs on the test's
// thread, in order.
class LargeDecodeQueue {
 public:
  // Whose picture it is: the person's own (a page of the image viewer, a
  // file's preview) go before the rows' (thumbnails, avatars, the pictures
  // in a message), whenever they were given.
  enum class Asker { Person, Rows };

  virtual ~LargeDecodeQueue() = default;
  // Runs `work` once every decode before it of the same asker, and every one
  // of the person's, has run; then `completion` on the main thread. Neither
  // runs once the queue has stopped.
  virtual void run(Asker asker, std::function<void()> work, std::function<void()> completion = {}) = 0;
};

// A decode in two steps. `plan` runs on the pool: it reads the picture's
// header and gives the decode, telling whether it is large. A small decode
// runs at once on the same pool thread; a large one is handed, from the
// main thread, to `large` (or, without a queue, runs where a small one
// would). `completion` then comes on the main thread; never for a large
// decode the queue dropped at its stop.
struct PlannedWork {
  bool large = false;
  std::function<void()> work;
};
void runPlanned(GlobalPool& pool, LargeDecodeQueue* large, LargeDecodeQueue::Asker asker,
                std::function<PlannedWork()> plan, std::function<void()> completion);

}  // namespace platform
