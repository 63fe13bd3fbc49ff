#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <latch>
#include <memory>
#include <vector>

#include "platform/ThreadQueues.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;

TEST(ThreadSerialQueue, RunsInOrderAndDetectsNesting) {
  ThreadSerialQueue queue("store");
  std::vector<int> order;
  for (int i = 0; i < 100; ++i) queue.async([&, i] { order.push_back(i); });
  queue.sync([] {});
  ASSERT_EQ(order.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(order[i], i);
  EXPECT_FALSE(queue.isCurrent());
  bool inside = false;
  queue.sync([&] { inside = queue.isCurrent(); });
  EXPECT_TRUE(inside);
  EXPECT_THROW(queue.sync([&] { queue.sync([] {}); }), NestedQueueCall);
}

TEST(ThreadPool, CompletionComesBackThroughTheMainLoop) {
  sim::SimRunLoop loop;
  std::atomic<int> worked{0};
  int completed = 0;
  ThreadPool pool(loop, 2);
  for (int i = 0; i < 10; ++i) pool.run([&] { ++worked; }, [&] { ++completed; });
  while (worked < 10) std::this_thread::yield();
  // Completions are posts: nothing ran until the main loop turned.
  EXPECT_EQ(completed, 0);
  // The last ones may still be on their way to the loop.
  while (completed < 10) loop.runUntilIdle();
  EXPECT_EQ(completed, 10);
}

TEST(ThreadSerialQueue, SyncRunsOnTheCallerAfterEarlierWork) {
  ThreadSerialQueue queue("store");
  std::vector<int> order;
  std::thread::id asyncThread, syncThread;
  for (int i = 0; i < 20; ++i) queue.async([&, i] {
    order.push_back(i);
    asyncThread = std::this_thread::get_id();
  });
  queue.sync([&] {
    order.push_back(20);
    syncThread = std::this_thread::get_id();
  });
  ASSERT_EQ(order.size(), 21u);
  for (int i = 0; i <= 20; ++i) EXPECT_EQ(order[i], i);
  EXPECT_EQ(syncThread, std::this_thread::get_id());
  EXPECT_NE(asyncThread, std::this_thread::get_id());
  // Work queued from inside a sync task runs after it, on the worker.
  std::atomic<bool> later{false};
  queue.sync([&] { queue.async([&] { later = true; }); });
  queue.sync([] {});
  EXPECT_TRUE(later);
}

TEST(ThreadSerialQueue, SyncCallsFromManyThreadsNeverOverlap) {
  ThreadSerialQueue queue("store");
  int inside = 0, most = 0, total = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        queue.sync([&] {
          most = std::max(most, ++inside);
          ++total;
          --inside;
        });
        if (i % 10 == 0) queue.async([&] { ++total; });
      }
    });
  }
  for (auto& t : threads) t.join();
  queue.sync([] {});
  EXPECT_EQ(most, 1);
  EXPECT_EQ(total, 4 * 200 + 4 * 20);
}

namespace {

// Counts the latch down when the closure holding it is destroyed: a dropped
// job is seen going without waiting for anything.
class GoneWitness {
 public:
  explicit GoneWitness(std::latch& gone) : gone_(gone) {}
  GoneWitness(const GoneWitness&) = delete;
  ~GoneWitness() { gone_.count_down(); }

 private:
  std::latch& gone_;
};

}  // namespace

TEST(ThreadPool, StopDropsQueuedJobsAndWaitsForTheRunningOne) {
  sim::SimRunLoop loop;
  ThreadPool pool(loop, 1);
  std::promise<void> started;
  std::latch release(1);
  std::atomic<bool> runningFinished{false};
  int runningCompleted = 0;
  pool.run(
      [&] {
        started.set_value();
        release.wait();
        runningFinished = true;
      },
      [&] { ++runningCompleted; });
  started.get_future().wait();

  std::latch dropped(2);
  std::atomic<int> queuedRan{0};
  int queuedCompleted = 0;
  for (int i = 0; i < 2; ++i) {
    auto witness = std::make_shared<GoneWitness>(dropped);
    pool.run([&queuedRan, witness] { ++queuedRan; }, [&] { ++queuedCompleted; });
  }
  EXPECT_EQ(pool.queuedJobs(), 2u);

  bool finishedWhenStopReturned = false;
  std::thread stopper([&] {
    pool.stop();
    finishedWhenStopReturned = runningFinished;
  });
  // The queued jobs are gone before the running one may go on.
  dropped.wait();
  release.count_down();
  stopper.join();

  EXPECT_TRUE(finishedWhenStopReturned);
  EXPECT_EQ(queuedRan, 0);
  EXPECT_EQ(pool.queuedJobs(), 0u);
  loop.runUntilIdle();
  // Nothing comes back from a stopped pool, not even the awaited job's completion.
  EXPECT_EQ(runningCompleted, 0);
  EXPECT_EQ(queuedCompleted, 0);
}

TEST(ThreadPool, AJobGivenAfterTheStopIsDroppedWithItsCompletion) {
  sim::SimRunLoop loop;
  ThreadPool pool(loop, 2);
  std::atomic<int> worked{0};
  int completed = 0;
  pool.run([&] { ++worked; }, [&] { ++completed; });
  pool.stop();
  const int workedBeforeStop = worked;
  loop.runUntilIdle();
  const int completedBeforeStop = completed;

  std::latch gone(2);
  auto workWitness = std::make_shared<GoneWitness>(gone);
  auto completionWitness = std::make_shared<GoneWitness>(gone);
  pool.run([&, workWitness] { ++worked; }, [&, completionWitness] { ++completed; });
  workWitness.reset();
  completionWitness.reset();
  // Both closures went as the call returned, on this thread.
  EXPECT_TRUE(gone.try_wait());
  loop.runUntilIdle();
  EXPECT_EQ(worked, workedBeforeStop);
  EXPECT_EQ(completed, completedBeforeStop);
  EXPECT_EQ(pool.queuedJobs(), 0u);
  // Stopping again, and the destructor after it, find nothing left to do.
  pool.stop();
}

TEST(ThreadSerialQueue, AForcedEndWaitsForTheKeptQueuesWorkOnly) {
  ThreadSerialQueue kept("store", ThreadSerialQueue::AtForcedExit::Finished);
  ThreadSerialQueue other("files");
  // The other queue stays busy for the whole test.
  std::latch otherEnds(1);
  other.async([&] { otherEnds.wait(); });

  // A write running inline on another thread, and tasks queued behind it.
  std::promise<void> writing;
  std::latch writeGoesOn(1);
  std::vector<int> done;  // written on the kept queue only
  std::thread writer([&] {
    kept.sync([&] {
      writing.set_value();
      writeGoesOn.wait();
      done.push_back(0);
    });
  });
  writing.get_future().wait();
  for (int i = 1; i <= 5; ++i) kept.async([&, i] { done.push_back(i); });

  std::thread goOn([&] { writeGoesOn.count_down(); });
  {
    auto held = ThreadSerialQueue::finishKeptWork();
    EXPECT_EQ(done, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  }
  goOn.join();
  writer.join();
  otherEnds.count_down();
}
