// The composition root's call SDK on the simulated platform, against the
// test call server in-process.
#include <gtest/gtest.h>

#include <optional>

#include "app/ClientRoot.h"
#include "peer/FakeCallServer.h"
#include "platform/sim/SimPeerConnection.h"
#include "platform/sim/SimWorld.h"
#include "rtcsdk/CallChannel.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RTCSdk.h"
#include "rtcsdk/RtcRoot.h"
#include "screens/calls/CallScreenWidget.h"
#include "support/TempDir.h"

namespace {

// A call screen that only ends calls, and an app that only counts.
struct EndingScreen : rtcsdk::CallViewController {
  // Binds to the channel and delegate the setup refers to rather than copying them, so both must
  // outlive this screen.
  explicit EndingScreen(const rtcsdk::CallScreenSetup& s) : channel(s.channel), delegate(s.delegate) {}
  void localAccept() override {}
  void remoteAccept() override {}
  void muteAudio(bool) override {}
  void loudSpeaker(bool) override {}
  void switchCamera() override {}
  void swithToAudio() override {}
  // The channel is stopped before the delegate hears of it, so the call has ended by the time
  // shouldClose runs.
  void close() override {
    channel.stop();
    delegate.shouldClose(*this);
  }
  rtcsdk::CallChannel& channel;
  rtcsdk::CallViewControllerDelegate& delegate;
};

// Asks for no views at all and only records what the SDK does: each closed reason in order, and
// how often a screen was presented and dismissed.
struct CountingApp : rtcsdk::RTCSdkDelegate, rtcsdk::CallPresenter {
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return nullptr; }
  // A close without a reason is stored as "-", so it still shows up as an entry in the vector.
  void closedCall(const std::optional<std::string>& reason) override { closed.push_back(reason.value_or("-")); }
  void presentCallScreen(rtcsdk::CallViewController&) override { ++presented; }
  void dismissCallScreen() override { ++dismissed; }
  std::vector<std::string> closed;
  int presented = 0, dismissed = 0;
};

// An app whose views are widgets named after what was asked for.
struct WidgetViews : rtcsdk::RTCSdkDelegate, rtcsdk::CallPresenter {
  // Each view is both a QWidget and the SDK's interface, so the call screen can parent and size
  // it; its object name tells the test which request produced it.
  struct View : QWidget, rtcsdk::CallView {
    explicit View(const char* name) { setObjectName(name); }
  };
  struct Video : QWidget, rtcsdk::RTCVideoView {
    Video() { setObjectName("video"); }
  };
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return std::make_unique<Video>(); }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return std::make_unique<View>("audio"); }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return std::make_unique<View>("calling"); }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return std::make_unique<View>("callee"); }
  void closedCall(const std::optional<std::string>& reason) override { closed.push_back(reason.value_or("-")); }
  // A screen that is not a CallScreenWidget leaves shown null but is still loaded; the 320 by 568
  // frame is what the test later expects the shown view to fill.
  void presentCallScreen(rtcsdk::CallViewController& screen) override {
    shown = dynamic_cast<screens::CallScreenWidget*>(&screen);
    if (shown) shown->setFrame(QRect(0, 0, 320, 568));
    screen.load();  // presenting loads the screen
  }
  void dismissCallScreen() override { shown = nullptr; }
  // Empty when no widget screen is up or it shows no view yet.
  QString shownName() const { return shown && shown->shownView() ? shown->shownView()->objectName() : QString(); }
  screens::CallScreenWidget* shown = nullptr;
  std::vector<std::string> closed;
};

}  // namespace

TEST(ClientRootCalls, TheRootShowsTheSdksCallScreenWithTheAppsViewsAndRunsTheMediaOnTheEngineItIsGiven) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeCallServer server;
  server.listenOn(world.webSockets, world.http, "ws://calls.test:8089");
  // The inviter: an SDK of its own with the widget-free screen, registered first.
  platform::sim::SimPeerConnectionFactory inviterEngine(world.loop);
  rtcsdk::RtcRoot inviter(world.loop, world.http, world.webSockets);
  WidgetViews inviterApp;
  inviter.sdk().setCallScreenFactory(rtcsdk::CallScreen::factory());
  inviter.sdk().setSessionFactory(rtcsdk::PeerConnectionSession::factory(world.loop, inviterEngine));
  inviter.sdk().initWithURL("ws://calls.test:8089");
  inviter.sdk().callFrom("bob", "alice", {false, 15, "base"}, &inviterApp, &inviterApp);  // NO, as always
  world.loop.runUntilIdle();
  ASSERT_TRUE(inviter.sdk().hasCall());

  // Given to the root by useCallMedia before its SDK makes any call, so the invited side's media
  // can start on it.
  platform::sim::SimPeerConnectionFactory engine(world.loop);
  WidgetViews app;
  {
    app::ClientRoot root(world.platform());
    root.useCallMedia(engine);
    rtcsdk::RTCSdk& sdk = root.calls().sdk();
    sdk.initWithURL("ws://calls.test:8089");
    // callBy takes the invited side of the call the inviter placed, so the first view asked for is
    // the callee one.
    sdk.callBy("bob", "alice", {false, 15, "high"}, &app, &app);
    world.loop.runUntilIdle();

    ASSERT_NE(app.shown, nullptr) << "the root's call screen has widgets";
    EXPECT_EQ(app.shownName(), "callee");
    EXPECT_EQ(app.shown->shownView()->parentWidget(), app.shown);
    EXPECT_EQ(app.shown->shownView()->geometry(), QRect(0, 0, 320, 568)) << "the view fills the screen";
    EXPECT_EQ(engine.made(), 1) << "the invited side's media start on the engine given";
    ASSERT_NE(app.shown->session(), nullptr);

    // Both sides accept before the loop runs; only then does the screen switch to the video view.
    sdk.localAccept();
    inviter.sdk().remoteAccept();
    world.loop.runUntilIdle();
    EXPECT_EQ(app.shownName(), "video");
    EXPECT_TRUE(app.shown->shownView()->isVisibleTo(app.shown));
    // The switch to audio is checked without running the loop, so the view swap happens within the
    // call itself.
    sdk.swithToAudioCall();
    EXPECT_EQ(app.shownName(), "audio");
    ASSERT_NE(app.shown->retiredView(), nullptr) << "the video view outlives the tap that replaced it";
    EXPECT_FALSE(dynamic_cast<QWidget*>(app.shown->retiredView())->isVisibleTo(app.shown));
    EXPECT_EQ(engine.newest()->stream->videoTrackId, std::nullopt) << "the camera left the call";

    // stopCall reports true at once, but the close reason and the peer connection's teardown only
    // show after the loop has run.
    EXPECT_TRUE(sdk.stopCall());
    world.loop.runUntilIdle();
    EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
    EXPECT_EQ(engine.newest(), nullptr) << "the peer connection is gone with the call";
  }
}

TEST(ClientRootCalls, TheRootsCallSdkIsReachableAndSignalsOverThePlatformsWebSocket) {
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world(dir.path());
  peer::FakeCallServer server;
  server.listenOn(world.webSockets, world.http, "ws://calls.test:8089");
  CountingApp app;
  {
    app::ClientRoot root(world.platform());
    // The global accessors must point into this root's call parts, not into objects of their own.
    rtcsdk::RTCSdk* sdk = rtcsdk::RTCSdk::sdkInstance();
    ASSERT_EQ(sdk, &root.calls().sdk());
    EXPECT_EQ(rtcsdk::CallChannel::shareChannel(), &root.calls().channel());
    EXPECT_EQ(rtcsdk::Network::shareNetwork(), &root.calls().network());

    // Replaces the default screen with one that has no widgets, so presenting it is only counted.
    sdk->setCallScreenFactory([](const rtcsdk::CallScreenSetup& s) { return std::make_unique<EndingScreen>(s); });
    sdk->initWithURL("ws://calls.test:8089");
    // Default call options ({}) are enough for registration and for presenting.
    sdk->callFrom("bob", "alice", {}, &app, &app);
    world.loop.runUntilIdle();
    EXPECT_TRUE(server.isRegistered("alice"));
    EXPECT_EQ(sdk->getICEServers()->size(), 0u) << "the test server names no STUN or TURN server";
    EXPECT_EQ(app.presented, 1);
    EXPECT_TRUE(sdk->stopCall());
    world.loop.runUntilIdle();
    EXPECT_EQ(app.closed, std::vector<std::string>{"should close"});
    // The last frame the server received must carry a "stop" message.
    EXPECT_EQ(server.received().back().second.find("\"stop\"") != std::string::npos, true);
    EXPECT_EQ(server.openConnections(), 0);
  }
  // Once the root is destroyed, the global SDK accessor returns null again.
  EXPECT_EQ(rtcsdk::RTCSdk::sdkInstance(), nullptr) << "nothing survives the root";
}
