// Phone call events fired from another thread reach each live call centre
// on its run loop's thread, and none after the centre has gone.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/PhoneCalls.h"
#include "platform/sim/SimRunLoop.h"

namespace platform {
namespace {

TEST(PhoneCallCenter, EventsFromAnotherThreadArriveOnTheLoopThread) {
  sim::SimRunLoop loop;
  std::vector<PhoneCallState> heard;
  std::vector<bool> onLoopThread;
  PhoneCallCenter center(loop);
  center.setCallEventHandler([&](PhoneCallState state) {
    heard.push_back(state);
    onLoopThread.push_back(loop.isMainThread());
  });
  std::thread phone([] {
    PhoneCallCenter::callEventOccurred(PhoneCallState::Incoming);
    PhoneCallCenter::callEventOccurred(PhoneCallState::Disconnected);
  });
  phone.join();
  EXPECT_TRUE(heard.empty());
  loop.runUntilIdle();
  EXPECT_EQ(heard, (std::vector{PhoneCallState::Incoming, PhoneCallState::Disconnected}));
  EXPECT_EQ(onLoopThread, (std::vector{true, true}));
}

TEST(PhoneCallCenter, EveryLiveCentreHearsAndAGoneOneDoesNot) {
  sim::SimRunLoop loop;
  int first = 0, second = 0;
  auto gone = std::make_unique<PhoneCallCenter>(loop);
  gone->setCallEventHandler([&](PhoneCallState) { ++first; });
  PhoneCallCenter kept(loop);
  kept.setCallEventHandler([&](PhoneCallState) { ++second; });
  PhoneCallCenter::callEventOccurred(PhoneCallState::Dialing);
  // Goes while its event is still on the way.
  gone.reset();
  loop.runUntilIdle();
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  PhoneCallCenter::callEventOccurred(PhoneCallState::Connected);
  loop.runUntilIdle();
  EXPECT_EQ(second, 2);
}

}  // namespace
}  // namespace platform
