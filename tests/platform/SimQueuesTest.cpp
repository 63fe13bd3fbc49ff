/*
 * Checks that the simulated serial queue keeps the order of a real one. Async work waits for the
 * loop and runs one task at a time, in the order given. A sync call first runs the earlier async
 * work on the caller, and destroying the queue runs whatever is left. Each test turns the
 * SimRunLoop by hand with runUntilIdle and reads what ran from a log between turns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;
using platform::sim::SimRunLoop;
using platform::sim::SimSerialQueue;

TEST(SimSerialQueue, SyncWaitsForEarlierAsyncWorkAsARealSerialQueue) {
  SimRunLoop loop;
  SimSerialQueue queue(loop, "store");
  std::vector<std::string> log;
  queue.async([&] { log.push_back("insert 1"); });
  queue.async([&] { log.push_back("insert 2"); });
  queue.sync([&] { log.push_back("select"); });
  EXPECT_EQ(log, (std::vector<std::string>{"insert 1", "insert 2", "select"}));
  loop.runUntilIdle();  // the posts find nothing left to run
  EXPECT_EQ(log.size(), 3u);
}

TEST(SimSerialQueue, AsyncWorkRunsOnTheLoopInOrderOneAtATime) {
  SimRunLoop loop;
  SimSerialQueue queue(loop, "file");
  std::vector<int> log;
  bool nestedInside = false;
  queue.async([&] {
    log.push_back(1);
    queue.async([&] { log.push_back(3); });  // queued behind, not run inside
    // True here because the task is running on the queue; the nested async was only queued behind
    // task 2, which gives the order 1, 2, 3.
    nestedInside = queue.isCurrent();
  });
  queue.async([&] { log.push_back(2); });
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(queue.isCurrent());
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(nestedInside);
}

TEST(SimSerialQueue, DestroyingTheQueueFinishesItsWorkAndLeavesNoDanglingPost) {
  SimRunLoop loop;
  int ran = 0;
  {
    SimSerialQueue queue(loop, "store");
    queue.async([&] { ++ran; });
    queue.async([&] { ++ran; });
  }
  EXPECT_EQ(ran, 2);
  loop.runUntilIdle();  // the queue's posts run after it is gone
  EXPECT_EQ(ran, 2);
}
