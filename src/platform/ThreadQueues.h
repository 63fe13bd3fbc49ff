#pragma once
#include <condition_variable>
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
  explicit ThreadSerialQueue(std::string label);
  ~ThreadSerialQueue() override;
  void async(std::function<void()> task) override;
  void sync(const std::function<void()>& task) override;
  bool isCurrent() const override;

 private:
  void loop();
  std::string label_;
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
  void run(std::function<void()> work, std::function<void()> completion) override;

 private:
  void loop();
  RunLoop& main_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<std::function<void()>, std::function<void()>>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace platform
