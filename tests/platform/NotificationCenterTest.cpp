#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/NotificationCenter.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;

TEST(NotificationCenter, DeliversSynchronouslyInRegistrationOrderToThatNameOnly) {
  NotificationCenter centre;
  std::vector<std::string> log;
  auto a = centre.observe("kNewIMNotification", [&](const Notification& n) { log.push_back("a:" + n.name); });
  auto other = centre.observe("AVEnd", [&](const Notification&) { log.push_back("other"); });
  auto b = centre.observe("kNewIMNotification", [&](const Notification&) { log.push_back("b"); });
  auto c = centre.observe("kNewIMNotification", [&](const Notification&) { log.push_back("c"); });
  centre.post("kNewIMNotification");
  EXPECT_EQ(log, (std::vector<std::string>{"a:kNewIMNotification", "b", "c"}));
  EXPECT_EQ(centre.observerCount("kNewIMNotification"), 3u);
  centre.post("kNewIMNotificationX");  // names are exact texts
  EXPECT_EQ(log.size(), 3u);
}

TEST(NotificationCenter, CarriesTheObjectAsAny) {
  NotificationCenter centre;
  std::string seen;
  bool wrongTypeIsNull = false, emptyIsNull = false;
  auto token = centre.observe("UNREADMESSAGE", [&](const Notification& n) {
    if (auto text = objectAs<std::string>(n)) seen = *text;
    wrongTypeIsNull = objectAs<int>(n) == nullptr;
  });
  auto none = centre.observe("kNewIMNotification", [&](const Notification& n) {
    emptyIsNull = objectAs<std::string>(n) == nullptr && !n.object.has_value();
  });
  centre.post("UNREADMESSAGE", std::string("12"));
  centre.post("kNewIMNotification");
  EXPECT_EQ(seen, "12");
  EXPECT_TRUE(wrongTypeIsNull);
  EXPECT_TRUE(emptyIsNull);
}

TEST(NotificationCenter, TokenRemovesItsObserverWhenResetDestroyedOrReplaced) {
  NotificationCenter centre;
  int calls = 0;
  {
    auto scoped = centre.observe("X", [&](const Notification&) { ++calls; });
    centre.post("X");
  }
  centre.post("X");
  EXPECT_EQ(calls, 1);

  auto token = centre.observe("X", [&](const Notification&) { ++calls; });
  ObserverToken moved = std::move(token);
  EXPECT_FALSE(token);
  EXPECT_TRUE(moved);
  centre.post("X");
  EXPECT_EQ(calls, 2);  // the move kept one observation, not two
  moved = centre.observe("X", [&](const Notification&) { calls += 100; });
  centre.post("X");
  EXPECT_EQ(calls, 102);  // assigning dropped the old observation
  moved.reset();
  centre.post("X");
  EXPECT_EQ(calls, 102);
  EXPECT_EQ(centre.observerCount("X"), 0u);
}

TEST(NotificationCenter, ObserverMayRemoveItselfDuringAPost) {
  NotificationCenter centre;
  std::vector<std::string> log;
  ObserverToken self;
  self = centre.observe("X", [&](const Notification&) {
    log.push_back("self");
    self.reset();  // destroys the handler's own observation while it runs
    log.push_back("self-after-reset");
  });
  auto after = centre.observe("X", [&](const Notification&) { log.push_back("after"); });
  centre.post("X");
  centre.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"self", "self-after-reset", "after", "after"}));
}

TEST(NotificationCenter, ObserverRemovedByAnotherMidPostIsNotCalled) {
  NotificationCenter centre;
  std::vector<std::string> log;
  ObserverToken first, second, third;
  first = centre.observe("X", [&](const Notification&) { log.push_back("first"); });
  second = centre.observe("X", [&](const Notification&) {
    log.push_back("second");
    third.reset();  // a later observer, already chosen for this post
    first.reset();  // an earlier one, already called
  });
  third = centre.observe("X", [&](const Notification&) { log.push_back("third"); });
  centre.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
  centre.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "second"}));
}

TEST(NotificationCenter, ObserverAddedDuringAPostWaitsForTheNextPost) {
  NotificationCenter centre;
  std::vector<std::string> log;
  std::vector<ObserverToken> added;
  auto adder = centre.observe("X", [&](const Notification&) {
    log.push_back("adder");
    if (added.empty()) added.push_back(centre.observe("X", [&](const Notification&) { log.push_back("new"); }));
  });
  centre.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"adder"}));
  centre.post("X");
  EXPECT_EQ(log, (std::vector<std::string>{"adder", "adder", "new"}));
}

TEST(NotificationCenter, NestedPostFromAHandlerIsDeliveredInsideIt) {
  NotificationCenter centre;
  std::vector<std::string> log;
  auto outer = centre.observe("A", [&](const Notification&) {
    log.push_back("A-begin");
    centre.post("B");
    log.push_back("A-end");
  });
  auto inner = centre.observe("B", [&](const Notification&) { log.push_back("B"); });
  centre.post("A");
  EXPECT_EQ(log, (std::vector<std::string>{"A-begin", "B", "A-end"}));
}

TEST(NotificationCenter, TokenOutlivingTheCentreIsHarmless) {
  ObserverToken token;
  {
    auto centre = std::make_unique<NotificationCenter>();
    token = centre->observe("X", [](const Notification&) {});
  }
  EXPECT_TRUE(token);
  token.reset();
  EXPECT_FALSE(token);
}

// What a screen does with an observer of a notification that another thread
// posts (the file client's "NoticationFileInfoGetData"): its handler reads
// the screen; the screen removes the observer on the main thread and goes
// at once, while the other thread keeps posting. Posts reach the handler on
// the main thread only, and none after the removal has returned; the
// sanitizers see any read of the freed screen.
TEST(NotificationCenter, AnObserverRemovedOnTheMainThreadIsNeverCalledAfterwards) {
  platform::sim::SimRunLoop loop;  // this thread is its main thread
  NotificationCenter centre(loop);
  constexpr int kIterations = 400, kBurst = 40;
  std::atomic<int> asked{0}, posted{0};
  std::atomic<bool> stop{false};
  std::thread poster([&] {
    int done = 0;
    while (!stop) {
      if (asked.load() == done) {
        std::this_thread::yield();
        continue;
      }
      for (int i = 0; i < kBurst; ++i) {
        centre.post("InfoGetData", std::string("G"));
        ++posted;
      }
      ++done;
    }
  });
  struct Screen {
    std::atomic<bool> shown{true};
    int calls = 0;
  };
  int late = 0, offMain = 0;
  for (int i = 0; i < kIterations; ++i) {
    auto screen = std::make_unique<Screen>();
    Screen* raw = screen.get();
    ObserverToken token = centre.observe("InfoGetData", [raw, &late, &offMain, &loop](const Notification&) {
      if (!loop.isMainThread()) ++offMain;
      for (int k = 0; k < 2; ++k) {
        if (!raw->shown) ++late;
        std::this_thread::yield();
      }
      ++raw->calls;
    });
    // A burst while the screen shows: all of it reaches the screen.
    const int before = posted;
    ++asked;
    while (posted < before + kBurst) std::this_thread::yield();
    loop.runUntilIdle();
    ASSERT_EQ(raw->calls, kBurst);
    // A burst during which the screen goes.
    ++asked;
    while (posted < before + kBurst + kBurst / 2) std::this_thread::yield();
    token.reset();
    raw->shown = false;
    screen.reset();
    while (posted < before + 2 * kBurst) std::this_thread::yield();
    loop.runUntilIdle();
  }
  stop = true;
  poster.join();
  loop.runUntilIdle();
  EXPECT_EQ(late, 0);
  EXPECT_EQ(offMain, 0);
}

// Observers registered on another thread are still called there, at once.
TEST(NotificationCenter, AnObserverOfAnotherThreadIsCalledOnThePostingThread) {
  platform::sim::SimRunLoop loop;
  NotificationCenter centre(loop);
  std::vector<std::string> log;
  ObserverToken mine = centre.observe("X", [&](const Notification&) { log.push_back("main"); });
  std::thread worker([&] {
    ObserverToken theirs = centre.observe("X", [&](const Notification&) { log.push_back("worker"); });
    centre.post("X");
    log.push_back("posted");
  });
  worker.join();
  EXPECT_EQ(log, (std::vector<std::string>{"worker", "posted"}));
  loop.runUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"worker", "posted", "main"}));
  // From the main thread, every observer at once, in order.
  centre.post("X");
  EXPECT_EQ(log.back(), "main");
}
