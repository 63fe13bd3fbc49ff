/*
 * Checks the simulated run loop and the helpers built on it, all on virtual time advanced by
 * runFor. The order under test: posted tasks before timers, timers by due time and then by
 * scheduling order, and work posted from a timer before the next timer due at the same time.
 * Timer, DelayedCalls and SimSerialQueue are checked for replacement, self-restart, cancellation
 * on destruction, per-owner cancelling and refusal of nested sync.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Queues.h"
#include "platform/Timer.h"
#include "platform/sim/SimQueues.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;
using platform::sim::SimRunLoop;

// At 0.2 s the run stops with elapsed exactly 0.2, although no timer is due then. The 0.3 s timer
// waits for the next run.
TEST(SimRunLoop, FiresTimersInTimeOrderWithThePostsTheyMake) {
  SimRunLoop loop;
  std::vector<std::string> log;
  loop.schedule(seconds(0.3), [&] { log.push_back("t300"); });
  loop.schedule(seconds(0.1), [&] {
    log.push_back("t100");
    // This post runs before "t100b", which is due at the same 0.1 s but was scheduled later.
    loop.post([&] { log.push_back("post-from-t100"); });
  });
  loop.schedule(seconds(0.1), [&] { log.push_back("t100b"); });
  loop.post([&] { log.push_back("post"); });
  loop.runFor(seconds(0.2));
  EXPECT_EQ(log, (std::vector<std::string>{"post", "t100", "post-from-t100", "t100b"}));
  EXPECT_EQ(loop.elapsed(), seconds(0.2));
  loop.runFor(seconds(1));
  EXPECT_EQ(log.back(), "t300");
}

TEST(SimRunLoop, CancelledTaskNeverRuns) {
  SimRunLoop loop;
  bool ran = false;
  auto id = loop.schedule(seconds(1), [&] { ran = true; });
  loop.cancel(id);
  loop.runFor(seconds(5));
  EXPECT_FALSE(ran);
}

// The second start cancels the first. Repeating every 0.1 s over 0.5 s gives b five firings and a
// none, with only one timer left pending.
TEST(Timer, StartingAgainReplacesTheRunningTimer) {
  SimRunLoop loop;
  Timer timer(loop);
  int a = 0, b = 0;
  timer.start(seconds(0.1), true, [&] { ++a; });
  timer.start(seconds(0.1), true, [&] { ++b; });
  loop.runFor(seconds(0.5));
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 5);
  EXPECT_EQ(loop.pendingTimers(), 1u);
  timer.stop();
  loop.runFor(seconds(1));
  EXPECT_EQ(b, 5);
  EXPECT_FALSE(timer.isValid());
}

// The `false` argument makes the timer one-shot. The callback restarts it at 1 s and 2 s, the
// third firing at 3 s doesn't, and the timer is no longer valid afterwards.
TEST(Timer, OneShotFiresOnceAndCanRestartItselfFromItsCallback) {
  SimRunLoop loop;
  Timer timer(loop);
  int fired = 0;
  std::function<void()> fire = [&] {
    if (++fired < 3) timer.start(seconds(1), false, fire);
  };
  timer.start(seconds(1), false, fire);
  loop.runFor(seconds(10));
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer.isValid());
}

// The timer's destructor cancels the callback it scheduled.
TEST(Timer, DestroyingTheTimerStopsIt) {
  SimRunLoop loop;
  int fired = 0;
  {
    Timer timer(loop);
    timer.start(seconds(1), true, [&] { ++fired; });
  }
  loop.runFor(seconds(5));
  EXPECT_EQ(fired, 0);
}

// After 1 s nothing is due yet. cancelAll then removes both of mine's calls at 1.5 s and 2 s,
// while theirs' call at 1.5 s still runs.
TEST(DelayedCalls, CancelAllDropsOnlyThatOwnersCalls) {
  SimRunLoop loop;
  DelayedCalls mine(loop), theirs(loop);
  std::vector<std::string> log;
  mine.after(seconds(1.5), [&] { log.push_back("mine"); });
  mine.after(seconds(2), [&] { log.push_back("mine2"); });
  theirs.after(seconds(1.5), [&] { log.push_back("theirs"); });
  loop.runFor(seconds(1));
  mine.cancelAll();
  loop.runFor(seconds(2));
  EXPECT_EQ(log, (std::vector<std::string>{"theirs"}));
  EXPECT_EQ(mine.pending(), 0u);
  EXPECT_EQ(theirs.pending(), 0u);
}

// A sync from inside a sync on the same queue throws NestedQueueCall before the inner block runs,
// so `value` keeps 1.
TEST(SerialQueue, NestedSyncFailsLoudlyInsteadOfDeadlocking) {
  SimRunLoop loop;
  platform::sim::SimSerialQueue queue(loop, "store");
  int value = 0;
  queue.sync([&] { value = 1; });
  EXPECT_EQ(value, 1);
  EXPECT_THROW(queue.sync([&] { queue.sync([&] { value = 2; }); }), NestedQueueCall);
  EXPECT_EQ(value, 1);
  // The queue still works after the failed nesting.
  queue.sync([&] { value = 3; });
  EXPECT_EQ(value, 3);
}
