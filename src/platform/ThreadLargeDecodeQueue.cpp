/*
 * Runs decodes on one worker thread fed by two lanes under one mutex: run appends to the person's
 * or the rows' lane and wakes the worker, which takes the person's lane first and posts each
 * completion to the main loop; stop empties both lanes and joins the worker.
 */
#include "platform/ThreadLargeDecodeQueue.h"

#include <pthread.h>

namespace platform {

ThreadLargeDecodeQueue::ThreadLargeDecodeQueue(RunLoop& main) : main_(main) {
  worker_ = std::thread([this] { loop(); });
}

ThreadLargeDecodeQueue::~ThreadLargeDecodeQueue() { stop(); }

void ThreadLargeDecodeQueue::run(Asker asker, std::function<void()> work, std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    (asker == Asker::Person ? person_ : rows_).emplace_back(std::move(work), std::move(completion));
  }
  wake_.notify_one();
}

void ThreadLargeDecodeQueue::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(person_);
    dropped.insert(dropped.end(), std::make_move_iterator(rows_.begin()), std::make_move_iterator(rows_.end()));
    rows_.clear();
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  // What the dropped decodes held goes here, outside the lock.
}

std::size_t ThreadLargeDecodeQueue::waiting() const {
  std::lock_guard lock(mutex_);
  return person_.size() + rows_.size();
}

void ThreadLargeDecodeQueue::loop() {
  // "kvx-" marks the program's own threads in a listing.
  pthread_setname_np(pthread_self(), "kvx-decode");
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !person_.empty() || !rows_.empty(); });
      // Once stopping, the worker returns without taking more work.
      if (stopping_) return;
      auto& lane = person_.empty() ? rows_ : person_;
      job = std::move(lane.front());
      lane.pop_front();
    }
    if (job.first) job.first();
    // Checked under the lock, so once stop has set the flag no completion is posted, even for the
    // decode that was running then.
    std::lock_guard lock(mutex_);
    if (!stopping_ && job.second) main_.post(std::move(job.second));
  }
}

}  // namespace platform
