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
