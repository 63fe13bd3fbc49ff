#include <gtest/gtest.h>

#include <atomic>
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
  {
    ThreadPool pool(loop, 2);
    for (int i = 0; i < 10; ++i) pool.run([&] { ++worked; }, [&] { ++completed; });
    while (worked < 10) std::this_thread::yield();
  }
  // Completions are posts: nothing ran until the main loop turned.
  EXPECT_EQ(completed, 0);
  loop.runUntilIdle();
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
