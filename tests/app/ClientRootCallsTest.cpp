// The composition root's call SDK on the simulated platform, against the
// test call server in-process.
#include <gtest/gtest.h>

#include <optional>

#include "app/ClientRoot.h"
#include "peer/FakeCallServer.h"
#include "platform/sim/SimWorld.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/RTCSdk.h"
#include "support/TempDir.h"

namespace {

// A call screen that only ends calls, and an app that only counts.
struct EndingScreen : rtcsdk::CallViewController {
  explicit EndingScreen(const rtcsdk::CallScreenSetup& s) : channel(s.channel), delegate(s.delegate) {}
  void localAccept() override {}
  void remoteAccept() override {}
  void muteAudio(bool) override {}
  void loudSpeaker(bool) override {}
  void switchCamera() override {}
  void swithToAudio() override {}
  void close() override {
    channel.stop();
    delegate.shouldClose(*this);
  }
  rtcsdk::CallChannel& channel;
  rtcsdk::CallViewControllerDelegate& delegate;
};

struct CountingApp : rtcsdk::RTCSdkDelegate, rtcsdk::CallPresenter {
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return nullptr; }
  void closedCall(const std::optional<std::string>& reason) override { closed.push_back(reason.value_or("-")); }
  void presentCallScreen(rtcsdk::CallViewController&) override { ++presented; }
  void dismissCallScreen() override { ++dismissed; }
  std::vector<std::string> closed;
  int presented = 0, dismissed = 0;
};

}  // namespace

TEST(ClientRootCalls, TheRootsCallSdkIsReachableAndSignalsOverThePlatformsWebSocket) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeCallServer server;
  server.listenOn(world.webSockets, world.http, "ws://calls.test:8089");
  CountingApp app;
  {
    app::ClientRoot root(world.platform());
    rtcsdk::RTCSdk* sdk = rtcsdk::RTCSdk::sdkInstance();
    ASSERT_EQ(sdk, &root.calls().sdk());
    EXPECT_EQ(rtcsdk::CallChannel::shareChannel(), &root.calls().channel());
    EXPECT_EQ(rtcsdk::Network::shareNetwork(), &root.calls().network());

    sdk->setCallScreenFactory([](const rtcsdk::CallScreenSetup& s) { return std::make_unique<EndingScreen>(s); });
    sdk->initWithURL("ws://calls.test:8089");
    sdk->callFrom("bob", "alice", {}, &app, &app);
    world.loop.runUntilIdle();
    EXPECT_TRUE(server.isRegistered("alice"));
    EXPECT_EQ(sdk->getICEServers()->size(), 2u);
    EXPECT_EQ(app.presented, 1);
    EXPECT_TRUE(sdk->stopCall());
    world.loop.runUntilIdle();
    EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
    EXPECT_EQ(server.received().back().second.find("\"stop\"") != std::string::npos, true);
    EXPECT_EQ(server.openConnections(), 0);
  }
  EXPECT_EQ(rtcsdk::RTCSdk::sdkInstance(), nullptr) << "nothing survives the root";
}
