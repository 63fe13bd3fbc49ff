// The program's own call path with real media: its composition root, window,
// chat screen and call screen on the production platform, placing video
// calls to bob (an SDK with webrtcbin media of its own) through the test
// call server, which forwards each one's media to the other, all inside the
// test's network namespace. Each way a call can end must release everything:
// no UDP socket and no media thread is left in the process a few seconds
// later, no capture runs, and the next call works.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QHostAddress>
#include <chrono>
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

#include "LoopbackMessaging.h"
#include "RecordingApp.h"
#include "RealMediaNeeds.h"
#include "app/ClientRoot.h"
#include "app/DesktopWindow.h"
#include "app/HiddenRunSteps.h"
#include "app/MainScreenServices.h"
#include "app/ProcessResources.h"
#include "app/QtPlatform.h"
#include "core/CallTexts.h"
#include "peer/FakeCallServer.h"
#include "peer/FakeCallServerLoopback.h"
#include "peer/media/MediaCallLegs.h"
#include "platform/gst/GstPeerConnection.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RtcRoot.h"
#include "screens/calls/CallScreenWidget.h"
#include "screens/calls/CallViews.h"
#include "screens/chat/ChatDestination.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "shell/MainTabViewController.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"
#include "support/qt/SpinUntil.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"

using platform::gst::GstCallSources;
using platform::gst::GstPeerConnectionFactory;
using testsupport::spinEventLoopUntil;
using namespace std::chrono_literals;

namespace {

constexpr int kVideoCallItem = 3;
const std::string kMark = "0123456789ABCDEF0123456789ABCDEF";

void tap(ui::Button* button) { button->sendActionsForControlEvents(ui::TouchUpInside); }

bool bright(const QImage& picture) {
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4) {
      const QRgb p = picture.pixel(x, y);
      if (qRed(p) > 60 || qGreen(p) > 60 || qBlue(p) > 60) return true;
    }
  return false;
}

void flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// How long a step may take at most on a loaded machine under the sanitizers:
// every wait is for a condition, this only bounds it.
constexpr auto kDeadline = std::chrono::seconds(90);

// Shell commands on the test's own network.
void network(const char* command) { ASSERT_EQ(std::system((std::string(command) + " 2>/dev/null").c_str()), 0) << command; }

class ProgramCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    KVX_NEED_REAL_MEDIA();
    callServer.setMedia(&legs);
    ASSERT_TRUE(loopback.listener().listen(QHostAddress::LocalHost, 0));
    address = "ws://127.0.0.1:" + std::to_string(loopback.listener().serverPort());
    messaging.session.addAccount({"demo", "demo", "1001", "Demo"});
    bob.sdk().setCallScreenFactory(rtcsdk::CallScreen::factory());
    bob.sdk().setSessionFactory(rtcsdk::PeerConnectionSession::factory(loop(), bobEngine));
    root.useCallMedia(engine());
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
    logIn();
  }
  void TearDown() override {
    if (root.calls().sdk().hasCall()) root.calls().sdk().stopCall();
    bob.sdk().stopCall();
    // The ended calls' sockets and pipelines go before the servers do.
    released();
    callServer.closeAll();
    callServer.setMedia(nullptr);
    flush();
    // As the program's exit does: the pool's work calls into the root.
    platform.stopBackgroundWork();
  }

  platform::RunLoop& loop() { return platform.platform().loop; }
  // The demo's media engine; a test may give it other sources.
  virtual GstPeerConnectionFactory& engine() { return demoEngine; }

  void logIn() {
    root.appDelegate().applicationOpenURL("korvexim://account=demo&password=demo&ip=127.0.0.1&port=" +
                                          std::to_string(messaging.port()));
    ASSERT_TRUE(spinEventLoopUntil([&] { return root.appDelegate().isOnline() && window.mainScreen(); }, kDeadline));
    root.prefs().AVAddress = address;
    flush();
  }
  // bob's chat, pushed as its conversation row would.
  screens::ChatDetailViewController* openChat() {
    auto* main = window.mainScreen();
    main->setSelectedIndex(0);
    auto* nav = app::messagesTab(window);
    if (!app::shownChat(window))
      nav->pushViewController(new screens::ChatDetailViewController(
                                  app::makeChatServices(root), screens::ChatDestination::make("bob", 0, "bob", false)),
                              false);
    flush();
    return app::shownChat(window);
  }
  QWidget* shownCallView() {
    auto* chat = app::shownChat(window);
    auto* screen = chat ? qobject_cast<screens::CallScreenWidget*>(chat->shownCallScreen()) : nullptr;
    return screen ? screen->shownView() : nullptr;
  }
  screens::VideoCallView* videoView() { return qobject_cast<screens::VideoCallView*>(shownCallView()); }
  int sent(const std::string& word) const {
    int n = 0;
    for (const auto& m : messaging.center.sentMessages())
      if (m.GetProp("msgtype") == "10086" && m.content.rfind(word + ";", 0) == 0) ++n;
    return n;
  }
  // Delivers bob's call-control message; returns its ack value.
  std::string fromBob(const std::string& content) {
    peer::PeerMessage m;
    m.id = "B" + std::to_string(++delivered);
    m.wireType = "10086";
    m.sender = "bob";
    m.senderName = "bob";
    m.contentType = "Text/Text";
    m.body = content;
    m.ack = "ACK-" + m.id;
    messaging.center.deliver(m);
    return m.ack;
  }
  bool acknowledged(const std::string& ack) const {
    const auto& acks = messaging.center.acks();
    return std::find(acks.begin(), acks.end(), ack) != acks.end();
  }

  // The board's video call, bob's SDK joining, his acceptance; true once
  // each side sees and hears the other (bob only gets the demo's media
  // when `demoSends`).
  ::testing::AssertionResult talking(bool demoSends = true) {
    auto* chat = openChat();
    auto* area = chat ? qobject_cast<screens::DetailChatToolView*>(chat->inputArea()) : nullptr;
    if (!area) return ::testing::AssertionFailure() << "no chat";
    // The board opens with "+" when its call item is not shown (an end of a
    // call may have closed it, as a screen coming back does).
    auto itemShown = [area] {
      return area->attachmentItems().size() > kVideoCallItem &&
             area->attachmentItems()[kVideoCallItem]->isVisibleTo(area->window());
    };
    if (!itemShown()) tap(area->attachmentButton());
    if (!itemShown()) return ::testing::AssertionFailure() << "no board";
    tap(area->attachmentItems()[kVideoCallItem]);
    if (!spinEventLoopUntil([&] { return qobject_cast<screens::CallingView*>(shownCallView()) != nullptr; }, kDeadline))
      return ::testing::AssertionFailure() << "no calling view";
    bob.sdk().initWithURL(address);
    bob.sdk().callBy("bob", "demo", {false, 15, "high"}, &bobApp, &bobApp);
    if (!spinEventLoopUntil([&] { return bob.sdk().hasCall() && bobEngine.newest(); }, kDeadline))
      return ::testing::AssertionFailure() << "bob has no call";
    fromBob("VideoRet;1;" + kMark);
    bob.sdk().localAccept();
    const bool flows = spinEventLoopUntil(
        [&] {
          auto* video = videoView();
          return video && bright(video->remoteVideoView()->picture()) && engine().newest() &&
                 engine().newest()->loudSoundReceived() > 5 && bobEngine.newest() &&
                 (!demoSends || bobEngine.newest()->loudSoundReceived() > 5) &&
                 bobEngine.newest()->packetsReceived(platform::TrackKind::Video) > 50 &&
                 bobEngine.newest()->packetsReceived(platform::TrackKind::Audio) > 50;
        },
        kDeadline);
    if (flows) {
      std::cout << "[in a call] " << app::ProcessResources::now().line() << "\n";
      return ::testing::AssertionSuccess();
    }
    auto* video = videoView();
    return ::testing::AssertionFailure()
           << "media: video view " << (video != nullptr) << ", far picture "
           << (video && bright(video->remoteVideoView()->picture())) << ", demo hears "
           << (engine().newest() ? engine().newest()->loudSoundReceived() : -1) << ", bob hears "
           << (bobEngine.newest() ? bobEngine.newest()->loudSoundReceived() : -1) << ", bob's packets "
           << (bobEngine.newest() ? bobEngine.newest()->packetsReceived() : -1) << ", demo's call "
           << root.calls().sdk().hasCall();
  }
  // Everything of the calls has gone: no call, no peer connection, no
  // UDP socket and no media thread left in this process.
  ::testing::AssertionResult released() {
    const bool gone = spinEventLoopUntil(
        [&] {
          flush();
          const auto now = app::ProcessResources::now();
          return !root.calls().sdk().hasCall() && !bob.sdk().hasCall() && engine().alive() == 0 &&
                 bobEngine.alive() == 0 && now.udpSockets == 0 && now.mediaThreads == 0;
        },
        kDeadline);
    if (gone) return ::testing::AssertionSuccess();
    const auto now = app::ProcessResources::now();
    std::string threads;
    for (const auto& name : now.threadNames) threads += name + " ";
    return ::testing::AssertionFailure() << "left: demo call " << root.calls().sdk().hasCall() << ", bob call "
                                         << bob.sdk().hasCall() << ", connections " << engine().alive() << "+"
                                         << bobEngine.alive() << ", " << now.line() << " (threads: " << threads << ")";
  }

  testsupport::ScopedXdgHome home;
  app::QtPlatform platform;
  GstPeerConnectionFactory demoEngine{loop(), GstCallSources::testSources("smpte", 440)};
  GstPeerConnectionFactory bobEngine{loop(), GstCallSources::testSources("ball", 660)};
  peer::FakeCallServer callServer;
  peer::MediaCallLegs legs{loop(), peer::MediaCallLegs::Mode::Forward};
  peer::FakeCallServerLoopback loopback{callServer};
  rtcmediatest::LoopbackMessaging messaging;
  std::string address;
  rtcsdktest::RecordingApp bobApp;
  platform::qt::QtHttpClient bobHttp;
  platform::qt::QtWebSocketFactory bobSockets;
  rtcsdk::RtcRoot bob{loop(), bobHttp, bobSockets};
  testsupport::FakeDesktop desktop;
  app::ClientRoot root{platform.platform()};
  app::DesktopWindow window{root};
  int delivered = 0;
};

}  // namespace

// One process for every end, in a row, each followed by the next call.
TEST_F(ProgramCallTest, EveryEndOfACallReleasesSocketsThreadsAndCaptureAndTheNextCallWorks) {
  ASSERT_TRUE(released()) << "nothing before the first call";
  struct Ending {
    const char* name;
    std::function<void()> end;
    int avEnd;  // at most this many "AVEnd" the program sends for it
    int atLeast;  // and at least this many
  };
  const Ending endings[] = {
      {"local hang-up", [&] { tap(videoView()->hangUpButton()); }, 1, 1},
      {"the far end's AVEnd",
       [&] {
         const std::string ack = fromBob("AVEnd;" + kMark);
         bob.sdk().stopCall();
         // The next call only once the program has taken this "AVEnd": one
         // still on its way would end that call, as it would a person's
         // call placed again at once.
         EXPECT_TRUE(spinEventLoopUntil([&] { return acknowledged(ack); }, kDeadline));
       },
       // The server's word of bob's stop may come before his "AVEnd": the program then ends it as its own.
       1, 0},
      {"media loss",
       [&] {
         network("ip link set kvxcall0 down");
         network("ip link set kvxcall1 down");
         EXPECT_TRUE(spinEventLoopUntil([&] { return !root.calls().sdk().hasCall(); }, kDeadline)) << "ended by itself";
         // Whichever side finds the loss first ends the call as lost; the other hears its end.
         auto* notice = ui::ProgressNotice::current();
         const bool demoTold = notice && notice->status() == core::texts::kCallConnectionLost;
         const bool bobLost = std::find(bobApp.closed.begin(), bobApp.closed.end(), "connection lost") != bobApp.closed.end();
         EXPECT_TRUE(demoTold || bobLost) << "the loss was found";
         bob.sdk().stopCall();
         network("ip link set kvxcall0 up");
         network("ip link set kvxcall1 up");
       },
       1, 0},
      {"the chat screen gone",
       [&] {
         app::messagesTab(window)->popViewController(false);
         flush();
       },
       1, 1},
      {"logout",
       [&] {
         root.logout();
         // The next login only once the logout's last step has shown the login screen.
         EXPECT_TRUE(spinEventLoopUntil(
             [&] {
               return !root.isLoggingOut() &&
                      root.appDelegate().applicationCurrentView() == core::CurrentViewLogin;
             },
             kDeadline));
       },
       1, 1},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    ASSERT_TRUE(talking()) << "the call runs with media both ways";
    const int avEnds = sent("AVEnd");
    ending.end();
    EXPECT_TRUE(spinEventLoopUntil([&] { return sent("AVEnd") - avEnds >= ending.atLeast; }, kDeadline));
    EXPECT_TRUE(released());
    EXPECT_LE(sent("AVEnd") - avEnds, ending.avEnd) << "the peer is told once";
    if (!root.appDelegate().isOnline()) logIn();
  }
  // The call after the last end works too.
  ASSERT_TRUE(talking());
  tap(videoView()->hangUpButton());
  EXPECT_TRUE(released());
}

// Without a camera and a microphone the call goes on with black pictures
// and silence, and the call screen says which devices are missing.
class ProgramCallWithoutDevicesTest : public ProgramCallTest {
 protected:
  GstPeerConnectionFactory& engine() override { return noDevices; }
  GstPeerConnectionFactory noDevices{loop(), GstCallSources::fromDevices({})};
};

TEST_F(ProgramCallWithoutDevicesTest, TheCallSendsBlackAndSilenceAndSaysWhichDevicesAreMissing) {
  ASSERT_TRUE(talking(false));
  auto* video = videoView();
  ASSERT_NE(video, nullptr) << "the call runs";
  EXPECT_TRUE(video->noticeLabel()->isVisible());
  EXPECT_EQ(video->noticeLabel()->text().toStdString(),
            std::string(core::texts::kCallNoCamera) + "\n" + core::texts::kCallNoMicrophone);
  EXPECT_GT(bobEngine.newest()->packetsReceived(platform::TrackKind::Video), 50) << "black pictures still flow";
  EXPECT_GT(bobEngine.newest()->packetsReceived(platform::TrackKind::Audio), 50) << "and silence";
  EXPECT_EQ(bobEngine.newest()->loudSoundReceived(), 0);
  EXPECT_GT(engine().newest()->loudSoundReceived(), 5) << "the demo still hears bob";
  app::saveWindow(window, QString(KVX_SCREENSHOT_DIR) + "/calls", "call_without_devices.png");
  tap(video->hangUpButton());
  EXPECT_TRUE(released());
}

// A camera and a microphone that stop a few seconds into the call, as an
// unplugged device does (their sources end): the call screen says so and
// the call goes on with black pictures and silence.
class ProgramCallDevicesLostTest : public ProgramCallTest {
 protected:
  GstPeerConnectionFactory& engine() override { return stopping; }
  static GstCallSources stoppingSources() {
    GstCallSources sources = GstCallSources::testSources("smpte", 440);
    sources.camera += " num-buffers=60";
    sources.microphone += " num-buffers=150";
    return sources;
  }
  GstPeerConnectionFactory stopping{loop(), stoppingSources()};
};

TEST_F(ProgramCallDevicesLostTest, TheCallGoesOnWithBlackAndSilenceAndSaysTheDevicesStopped) {
  ASSERT_TRUE(talking(false));
  const std::string lost = std::string(core::texts::kCallCameraLost) + "\n" + core::texts::kCallMicrophoneLost;
  ASSERT_TRUE(spinEventLoopUntil(
      [&] {
        auto* video = videoView();
        return video && video->noticeLabel()->isVisible() && video->noticeLabel()->text().toStdString() == lost;
      },
      kDeadline))
      << "the screen says both devices stopped";
  auto* far = bobEngine.newest();
  ASSERT_NE(far, nullptr);
  // Black pictures and silence keep flowing in place of the lost devices.
  auto flows = [&] {
    const long video = far->packetsReceived(platform::TrackKind::Video);
    const long audio = far->packetsReceived(platform::TrackKind::Audio);
    return spinEventLoopUntil(
        [&] {
          return far->packetsReceived(platform::TrackKind::Video) > video + 30 &&
                 far->packetsReceived(platform::TrackKind::Audio) > audio + 50;
        },
        kDeadline);
  };
  EXPECT_TRUE(flows());
  const long loud = far->loudSoundReceived();
  EXPECT_TRUE(flows());
  EXPECT_EQ(far->loudSoundReceived(), loud) << "bob hears silence";
  EXPECT_TRUE(root.calls().sdk().hasCall()) << "the call goes on";
  app::saveWindow(window, QString(KVX_SCREENSHOT_DIR) + "/calls", "call_devices_lost.png");
  tap(videoView()->hangUpButton());
  EXPECT_TRUE(released());
}
