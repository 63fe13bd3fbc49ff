// The queue of large picture decodes: one at a time on a thread of its own,
// the person's before the rows', completions on the main loop; its stop
// drops what waits, waits only for the decode running, and drops what comes
// later. In the simulated world it runs on the test's thread, in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/LargeDecodeQueue.h"
#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/sim/SimLargeDecodeQueue.h"
#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;
using Asker = LargeDecodeQueue::Asker;

namespace {

// A gate the first decode waits at, so that the others queue behind it.
class Gate {
 public:
  void waitAtIt() {
    std::unique_lock lock(mutex_);
    reached_ = true;
    changed_.notify_all();
    // The deadline only keeps a broken queue from hanging the test.
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return open_; });
  }
  void awaitArrival() {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(60), [&] { return reached_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool reached_ = false;
  bool open_ = false;
};

// What ran, in order, from any thread.
struct Ran {
  void add(const std::string& what) {
    std::lock_guard lock(mutex);
    order.push_back(what);
  }
  std::vector<std::string> get() {
    std::lock_guard lock(mutex);
    return order;
  }
  std::mutex mutex;
  std::vector<std::string> order;
};

}  // namespace

TEST(ThreadLargeDecodeQueue, RunsOneAtATimeThePersonsFirstAndCompletesOnTheMainLoop) {
  sim::SimRunLoop loop;
  ThreadLargeDecodeQueue queue(loop);
  Gate gate;
  Ran ran;
  std::atomic<int> running{0}, most{0};
  std::vector<std::string> completed;
  auto decode = [&](const std::string& name, bool wait) {
    return [&, name, wait] {
      most = std::max(most.load(), ++running);
      if (wait) gate.waitAtIt();
      ran.add(name);
      --running;
    };
  };
  queue.run(Asker::Rows, decode("thumb 1", true), [&] { completed.push_back("thumb 1"); });
  gate.awaitArrival();
  queue.run(Asker::Rows, decode("thumb 2", false), [&] { completed.push_back("thumb 2"); });
  queue.run(Asker::Rows, decode("avatar", false), [&] { completed.push_back("avatar"); });
  queue.run(Asker::Person, decode("viewer page", false), [&] { completed.push_back("viewer page"); });
  queue.run(Asker::Person, decode("preview", false), [&] { completed.push_back("preview"); });
  gate.open();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (completed.size() < 5 && std::chrono::steady_clock::now() < deadline) {
    loop.runUntilIdle();
    std::this_thread::yield();
  }
  const std::vector<std::string> expected{"thumb 1", "viewer page", "preview", "thumb 2", "avatar"};
  EXPECT_EQ(ran.get(), expected);
  EXPECT_EQ(completed, expected);
  EXPECT_EQ(most, 1);
}

TEST(ThreadLargeDecodeQueue, ItsStopDropsWhatWaitsWaitsForTheRunningOneAndDropsWhatComesLater) {
  sim::SimRunLoop loop;
  ThreadLargeDecodeQueue queue(loop);
  Gate gate;
  Ran ran;
  int completed = 0;
  std::atomic<bool> finished{false};
  queue.run(Asker::Rows, [&] {
    gate.waitAtIt();
    ran.add("running");
    finished = true;
  }, [&] { ++completed; });
  gate.awaitArrival();
  queue.run(Asker::Person, [&] { ran.add("waiting page"); }, [&] { ++completed; });
  queue.run(Asker::Rows, [&] { ran.add("waiting thumbnail"); }, [&] { ++completed; });
  EXPECT_EQ(queue.waiting(), 2u);
  // The stop drops what waits at once, then returns once the decode running
  // has ended, and waits for nothing else.
  std::atomic<bool> finishedWhenStopped{false};
  std::thread stopping([&] {
    queue.stop();
    finishedWhenStopped = finished.load();
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (queue.waiting() > 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  EXPECT_EQ(queue.waiting(), 0u);
  gate.open();
  stopping.join();
  EXPECT_TRUE(finishedWhenStopped);
  queue.run(Asker::Person, [&] { ran.add("after the stop"); }, [&] { ++completed; });
  queue.stop();
  loop.runUntilIdle();
  EXPECT_EQ(ran.get(), std::vector<std::string>{"running"});
  EXPECT_EQ(completed, 0) << "no completion comes once stopped";
}

TEST(SimLargeDecodeQueue, RunsOnTheTestThreadInOrderThePersonsFirst) {
  sim::SimRunLoop loop;
  sim::SimLargeDecodeQueue queue(loop);
  std::vector<std::string> order;
  const auto here = std::this_thread::get_id();
  auto decode = [&](const std::string& name) {
    return [&, name] {
      EXPECT_EQ(std::this_thread::get_id(), here);
      order.push_back(name);
    };
  };
  queue.run(Asker::Rows, decode("thumb 1"), [&] { order.push_back("thumb 1 done"); });
  queue.run(Asker::Rows, decode("thumb 2"));
  queue.run(Asker::Person, decode("page"), [&] { order.push_back("page done"); });
  EXPECT_TRUE(order.empty()) << "nothing runs until the loop turns";
  EXPECT_EQ(queue.waiting(), 3u);
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"page", "thumb 1", "thumb 2", "page done", "thumb 1 done"}));
  queue.run(Asker::Rows, decode("dropped"), [&] { order.push_back("dropped done"); });
  queue.stop();
  queue.run(Asker::Person, decode("later"));
  loop.runUntilIdle();
  EXPECT_EQ(order.size(), 5u);
}

// A decode planned on the pool: a small one runs there, a large one is
// handed to the queue; the completion comes once either has run.
TEST(SimLargeDecodeQueue, PlannedDecodesRunOnThePoolOrOnTheQueueBySize) {
  sim::SimRunLoop loop;
  sim::SimPool pool(loop);
  sim::SimLargeDecodeQueue queue(loop);
  std::vector<std::string> order;
  for (const bool large : {true, false}) {
    const std::string name = large ? "large" : "small";
    runPlanned(
        pool, &queue, Asker::Rows,
        [&, name, large]() -> PlannedWork {
          order.push_back(name + " planned");
          return {large, [&, name] { order.push_back(name + " decoded"); }};
        },
        [&, name] { order.push_back(name + " done"); });
  }
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"large planned", "small planned", "small decoded", "small done",
                                             "large decoded", "large done"}));
  // Without a queue the large one runs where it was planned.
  order.clear();
  runPlanned(
      pool, nullptr, Asker::Rows, [&]() -> PlannedWork { return {true, [&] { order.push_back("decoded"); }}; },
      [&] { order.push_back("done"); });
  loop.runUntilIdle();
  EXPECT_EQ(order, (std::vector<std::string>{"decoded", "done"}));
}
