#include "platform/ThreadQueues.h"

#include <pthread.h>

namespace platform {

namespace {
thread_local const ThreadSerialQueue* tCurrentQueue = nullptr;

// The tasks of the queues a forced end lets finish, queued or running, over
// the whole process. Never destroyed: a queue may end after static objects.
struct KeptWork {
  std::mutex mutex;
  std::condition_variable none;
  std::size_t pending = 0;
};
KeptWork& keptWork() {
  static auto* work = new KeptWork;
  return *work;
}

// Names the calling thread "kvx-<what>" (the system keeps 15 characters), so
// the program's own threads stand apart from the libraries' in a listing.
void nameThisThread(const std::string& what) {
  const std::string name = ("kvx-" + what).substr(0, 15);
  pthread_setname_np(pthread_self(), name.c_str());
}
}

ThreadSerialQueue::ThreadSerialQueue(std::string label, AtForcedExit atForcedExit)
    : label_(std::move(label)), kept_(atForcedExit == AtForcedExit::Finished) {
  worker_ = std::thread([this] { loop(); });
}

ThreadSerialQueue::~ThreadSerialQueue() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

void ThreadSerialQueue::async(std::function<void()> task) {
  keptTaskBegins();
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadSerialQueue::sync(const std::function<void()>& task) {
  if (isCurrent()) throw NestedQueueCall(label_);
  keptTaskBegins();
  // As the phone's serial queues do: once the work queued before has run, the
  // task runs on the calling thread while the queue is held, which spares two
  // thread switches per call.
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return tasks_.empty() && !busy_; });
    busy_ = true;
  }
  struct Release {
    ThreadSerialQueue* queue;
    const ThreadSerialQueue* previous;
    ~Release() {
      tCurrentQueue = previous;
      bool queued = false;
      {
        std::lock_guard lock(queue->mutex_);
        queue->busy_ = false;
        queued = !queue->tasks_.empty();
      }
      // Waking the idle worker for nothing would cost a thread switch per call.
      if (queued) queue->wake_.notify_one();
      queue->idle_.notify_all();
      queue->keptTaskEnds();
    }
  } release{this, tCurrentQueue};
  tCurrentQueue = this;
  task();
}

bool ThreadSerialQueue::isCurrent() const { return tCurrentQueue == this; }

void ThreadSerialQueue::loop() {
  nameThisThread(label_);
  tCurrentQueue = this;
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return (!tasks_.empty() && !busy_) || (stopping_ && tasks_.empty()); });
      if (tasks_.empty()) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
      busy_ = true;
    }
    task();
    {
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
    idle_.notify_all();
    keptTaskEnds();
  }
}

void ThreadSerialQueue::keptTaskBegins() const {
  if (!kept_) return;
  std::lock_guard lock(keptWork().mutex);
  ++keptWork().pending;
}

void ThreadSerialQueue::keptTaskEnds() const {
  if (!kept_) return;
  KeptWork& work = keptWork();
  std::lock_guard lock(work.mutex);
  if (--work.pending == 0) work.none.notify_all();
}

std::unique_lock<std::mutex> ThreadSerialQueue::finishKeptWork() {
  KeptWork& work = keptWork();
  std::unique_lock lock(work.mutex);
  work.none.wait(lock, [&] { return work.pending == 0; });
  return lock;
}

ThreadPool::ThreadPool(RunLoop& main, unsigned threads) : main_(main) {
  if (threads == 0) threads = std::max(2u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < threads; ++i) workers_.emplace_back([this] { loop(); });
}

ThreadPool::~ThreadPool() { stop(); }

void ThreadPool::stop() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    dropped.swap(jobs_);
  }
  wake_.notify_all();
  // Outside the lock: what the jobs hold may take time to let go.
  dropped.clear();
  for (auto& t : workers_)
    if (t.joinable()) t.join();
}

void ThreadPool::run(std::function<void()> work, std::function<void()> completion) {
  {
    std::lock_guard lock(mutex_);
    // Stopped: the job goes with its arguments, on the caller's thread.
    if (stopping_) return;
    jobs_.emplace_back(std::move(work), std::move(completion));
  }
  wake_.notify_one();
}

std::size_t ThreadPool::queuedJobs() const {
  std::lock_guard lock(mutex_);
  return jobs_.size();
}

void ThreadPool::loop() {
  nameThisThread("pool");
  for (;;) {
    Job job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    if (job.first) job.first();
    if (!job.second) continue;
    // Once stopped, nothing more comes back: what the completion would
    // touch is going.
    std::lock_guard lock(mutex_);
    if (!stopping_) main_.post(std::move(job.second));
  }
}

}  // namespace platform
