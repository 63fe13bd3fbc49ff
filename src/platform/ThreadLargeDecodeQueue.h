#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/LargeDecodeQueue.h"
#include "platform/RunLoop.h"

namespace platform {

// The production large-decode queue: one thread of its own runs the
// decodes, the person's first; completions are posted to the main run loop.
class ThreadLargeDecodeQueue : public LargeDecodeQueue {
 public:
  explicit ThreadLargeDecodeQueue(RunLoop& main);
  // Stops.
  ~ThreadLargeDecodeQueue() override;
  ThreadLargeDecodeQueue(const ThreadLargeDecodeQueue&) = delete;
  ThreadLargeDecodeQueue& operator=(const ThreadLargeDecodeQueue&) = delete;

  void run(Asker asker, std::function<void()> work, std::function<void()> completion = {}) override;
  // The program's end: the decodes waiting are dropped, the one running (if
  // any) is waited for, and every decode given afterwards is dropped; no
  // completion is posted from now on. Any thread but the queue's own; once
  // is enough, more do nothing.
  void stop();
  // How many decodes wait (not the one running).
  std::size_t waiting() const;

 private:
  using Job = std::pair<std::function<void()>, std::function<void()>>;
  void loop();

  RunLoop& main_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> person_;
  std::deque<Job> rows_;
  bool stopping_ = false;
  std::thread worker_;
};

}  // namespace platform
