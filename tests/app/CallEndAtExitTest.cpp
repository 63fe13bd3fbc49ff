// The exit's wait on Qt's own loop: it turns until the condition holds, and
// a condition that never holds still lets the program go at the limit.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/CallEndAtExit.h"
#include "platform/qt/QtRunLoop.h"

TEST(CallEndAtExit, TheQtLoopTurnsUntilTheWorkIsDoneOrTheLimitHasPassed) {
  platform::qt::QtRunLoop loop;
  bool done = false;
  loop.schedule(platform::Duration(20), [&] { done = true; });
  EXPECT_TRUE(app::turnLoopUntil(loop, app::qtLoopTurn(loop), [&] { return done; }, platform::seconds(60)));
  // Nothing ever comes: the wait ends when its limit is reached.
  const platform::TimePoint start = loop.now();
  EXPECT_FALSE(app::turnLoopUntil(loop, app::qtLoopTurn(loop), [] { return false; }, platform::Duration(50)));
  EXPECT_GE(loop.now() - start, platform::Duration(50));
}
