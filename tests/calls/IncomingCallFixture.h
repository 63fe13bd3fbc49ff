#pragma once
// A client logged in as "Demo" on the simulated world with its call SDK on
// the scripted media engine, the test call server in-process, and bob's
// SDK (the inviting side, without widgets) beside it; invitations reach the
// client as call-control messages from the fake messaging server and come
// up over the window, whose root is a plain screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <regex>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "app/MainScreenServices.h"
#include "core/TextExtensions.h"
#include "peer/FakeCallServer.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimPeerConnection.h"
#include "platform/sim/SimWorld.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RtcRoot.h"
#include "screens/calls/CallScreenWidget.h"
#include "screens/calls/IncomingCallScreens.h"
#include "support/FakeDesktop.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"
#include "ui/Window.h"

namespace callstest {

inline constexpr const char* kCallAddress = "ws://calls.test:8089";

// The inviting side's app: no views, the ends it hears.
struct Inviter : rtcsdk::RTCSdkDelegate, rtcsdk::CallPresenter {
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return nullptr; }
  void closedCall(const std::optional<std::string>& reason) override { closed.push_back(reason.value_or("-")); }
  void presentCallScreen(rtcsdk::CallViewController&) override {}
  void dismissCallScreen() override {}
  std::vector<std::string> closed;
};

class IncomingCallTest : public ::testing::Test {
 public:
  static constexpr const char* kHost = "127.0.0.1";

  IncomingCallTest() {
    server.listenOn(world.network, kHost, 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    callServer.listenOn(world.webSockets, world.http, kCallAddress);
    root.launch(desktop.services());
    root.useCallMedia(engine);
    inviter.sdk().setCallScreenFactory(rtcsdk::CallScreen::factory());
    inviter.sdk().setSessionFactory(rtcsdk::PeerConnectionSession::factory(world.loop, inviterEngine));
    window.resize(320, 568);
    window.setRootViewController(top);
    root.conversationManager().setIncomingCallPresenter(&screens);
  }
  ~IncomingCallTest() override {
    root.conversationManager().setIncomingCallPresenter(nullptr);
    window.setRootViewController(nullptr);
    settleDeletions();
  }

  void logIn() {
    root.appDelegate().setUserAccount("Demo");
    root.appDelegate().setUserPassword("s3cret");
    root.prefs().loginServerIP = kHost;
    root.prefs().imServerPort = 6660;
    root.connectionManager().signIn();
    run(2.5);
    ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
    root.prefs().AVAddress = kCallAddress;
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    settleDeletions();
  }
  static void settleDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // bob's chat screen places its SDK call (it sends its invitation apart).
  void bobPlacesTheCall(bool audioOnly) {
    inviter.sdk().initWithURL(kCallAddress);
    inviter.sdk().callFrom("demo", "bob", {audioOnly, 15, "base"}, &bob, &bob);  // NO, as always
    run(0.5);
    ASSERT_TRUE(inviter.sdk().hasCall());
  }
  // A call-control message reaches the client.
  void control(const std::string& content, const std::string& from = "bob", bool settle = true) {
    peer::PeerMessage m;
    m.id = "C" + std::to_string(++delivered_);
    m.wireType = "10086";
    m.sender = from;
    m.senderName = from + " name";
    m.contentType = "Text/Text";
    m.body = content;
    m.ack = "ACK-" + m.id;
    center.deliver(m);
    if (settle) run(1);
  }
  static std::string mark() { return core::uuidString(); }

  // The call-control contents the client sent, "receiver:content", the
  // marks checked (32 upper-case hex digits, each new) and written <mark>.
  std::vector<std::string> controls() const {
    static const std::regex kMark("[0-9A-F]{32}$");
    std::vector<std::string> out;
    std::vector<std::string> marks;
    for (const auto& m : center.sentMessages()) {
      if (m.GetProp("msgtype") != "10086") continue;
      std::smatch found;
      EXPECT_TRUE(std::regex_search(m.content, found, kMark)) << m.content;
      if (!found.empty()) {
        EXPECT_EQ(std::find(marks.begin(), marks.end(), found.str()), marks.end()) << "a mark used twice";
        marks.push_back(found.str());
      }
      out.push_back(m.GetArg(1).value_or("?") + ":" + std::regex_replace(m.content, kMark, "<mark>"));
    }
    return out;
  }
  int rings() const { return static_cast<int>(std::count(sounds.played.begin(), sounds.played.end(), "calling.mp3 x5")); }
  // Whether the ring plays: it started after its last stop.
  bool ringing() const {
    for (auto it = sounds.played.rbegin(); it != sounds.played.rend(); ++it) {
      if (*it == "calling.mp3 x5") return true;
      if (*it == "stop calling") return false;
    }
    return false;
  }
  screens::RTCViewController* incoming() const { return screens.current(); }
  screens::CallScreenWidget* callScreen() const {
    return incoming() ? dynamic_cast<screens::CallScreenWidget*>(incoming()->shownCallScreen()) : nullptr;
  }
  template <typename View>
  View* shownView() const {
    return callScreen() ? dynamic_cast<View*>(callScreen()->shownView()) : nullptr;
  }

  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  peer::FakeCallServer callServer;
  platform::sim::SimPeerConnectionFactory inviterEngine{world.loop};
  rtcsdk::RtcRoot inviter{world.loop, world.http, world.webSockets};
  Inviter bob;
  platform::sim::SimPeerConnectionFactory engine{world.loop};
  testsupport::FakeDesktop desktop;
  testsupport::RecordingAlertSounds sounds;
  app::ClientRoot root{world.platform(), &sounds};
  ui::Window window;
  ui::Screen* top = new ui::Screen;
  screens::IncomingCallScreens screens{[this]() -> QWidget* { return &window; },
                                       [this] { return app::makeIncomingCallServices(root); }};

 private:
  int delivered_ = 0;
};

// Saves the widget's picture under the build's screenshots/calls/.
inline bool saveShot(QWidget& widget, const QString& name) {
  const QString folder = QString(KVX_SCREENSHOT_DIR) + "/calls";
  if (!QDir().mkpath(folder)) return false;
  QCoreApplication::processEvents();
  return widget.grab().save(folder + "/" + name + ".png");
}

}  // namespace callstest
