#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/Queues.h"
#include "platform/RunLoop.h"

namespace platform {

// Production serial queue on one worker thread. `sync` runs its task on the
// calling thread once the queue is free, as the phone's serial queues do.
class ThreadSerialQueue : public SerialQueue {
 public:
  // What a forced end of the process (`finishKeptWork`) does with the
  // queue's tasks: leaves them, or lets the queued and running ones finish
  // first (the store's: its writes are messages already received).
  enum class AtForcedExit { Abandoned, Finished };

  explicit ThreadSerialQueue(std::string label, AtForcedExit atForcedExit = AtForcedExit::Abandoned);
  ~ThreadSerialQueue() override;
  void async(std::function<void()> task) override;
  void sync(const std::function<void()>& task) override;
  bool isCurrent() const override;

  // For a process about to end at once (`_exit`): returns when no task of a
  // queue made with `AtForcedExit::Finished` is queued or running, whatever
  // the other queues hold. While the returned lock is held, no such task can
  // be queued or start (the thread that tries waits), so the caller ends the
  // process without cutting one in half.
  [[nodiscard]] static std::unique_lock<std::mutex> finishKeptWork();

 private:
  void loop();
  // Counts a task of a kept queue from its queuing (or a sync's wait) to its end.
  void keptTaskBegins() const;
  void keptTaskEnds() const;
  std::string label_;
  bool kept_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool busy_ = false;  // a task is running, on the worker or inline
  bool stopping_ = false;
  std::thread worker_;
};

// Production global pool: a few worker threads; completions are posted to the
// main run loop.
class ThreadPool : public GlobalPool {
 public:
  ThreadPool(RunLoop& main, unsigned threads = 0);
  ~ThreadPool() override;
  // Jobs given after `stop` are dropped: neither their work nor their
  // completion runs.
  void run(std::function<void()> work, std::function<void()> completion) override;

  // Stops the pool for good, once the program's event loop has ended and
  // before anything its jobs call (decoders, media) is destroyed: the jobs
  // still queued are dropped, the running ones are waited for and their
  // completions dropped, and the workers end. From the main thread, never
  // from one of the pool's jobs. Called again, or by the destructor, it does
  // nothing more.
  void stop();

  std::size_t threadCount() const { return workers_.size(); }
  // Jobs given and not yet started.
  std::size_t queuedJobs() const;

 private:
  using Job = std::pair<std::function<void()>, std::function<void()>>;
  void loop();
  RunLoop& main_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
