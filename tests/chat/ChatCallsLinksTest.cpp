// Calls placed from the chat, the peer's answers, links and copy.
#include <functional>
#include <regex>

#include "ChatFixture.h"
#include "app/CallEndAtExit.h"
#include "core/NotificationNames.h"
#include "core/CallTexts.h"
#include "core/UserTexts.h"
#include "platform/Timer.h"
#include "rtcsdk/CallScreen.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "rtcsdk/RtcRoot.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chat/ChatLinks.h"

using screens::ChatDestination;
namespace links = screens::chat_links;

namespace {

// A delegate and presenter that serve nothing (the model never asks them).
struct NoViews : rtcsdk::RTCSdkDelegate, rtcsdk::CallPresenter {
  void closedCall(const std::optional<std::string>&) override {}
  std::unique_ptr<rtcsdk::RTCVideoView> requestRTCVideoView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCAudioView() override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCallingView(bool) override { return nullptr; }
  std::unique_ptr<rtcsdk::CallView> requestRTCCalleeView(bool) override { return nullptr; }
  void presentCallScreen(rtcsdk::CallViewController&) override {}
  void dismissCallScreen() override {}
};

const std::regex kControl("(VideoReq|AudioReq|AVEnd);[0-9A-F]{32}");

}  // namespace

class ChatCalls : public chattest::ChatTest {
 protected:
  // The call-control contents the server received, in order.
  std::vector<std::string> controls() const {
    std::vector<std::string> out;
    for (const auto& m : center.sentMessages())
      if (m.GetProp("msgtype") == "10086") out.push_back(m.content);
    return out;
  }
  NoViews views;
};

TEST_F(ChatCalls, AVideoCallRingsSendsItsRequestAndStartsTheCallHangingUpEndsIt) {
  logIn();
  root.prefs().AVAddress = "ws://10.0.0.9:8443";
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  ASSERT_TRUE(model->callsOffered());
  model->startCall(true, &views, &views);
  EXPECT_EQ(media->log, (std::vector<std::string>{"ring"}));
  EXPECT_EQ(calls->log, (std::vector<std::string>{"init ws://10.0.0.9:8443", "call bob from demo"}));
  EXPECT_TRUE(calls->hasCall()) << "the SDK holds the call, though it answers NO";
  EXPECT_FALSE(calls->parameters.audioOnly);
  EXPECT_EQ(calls->parameters.frameRate, 15);
  EXPECT_EQ(calls->parameters.quality, "base");
  EXPECT_EQ(calls->provider, &views);
  EXPECT_EQ(calls->presenter, &views);
  run(1);
  ASSERT_EQ(controls().size(), 1u);
  EXPECT_TRUE(std::regex_match(controls()[0], kControl)) << controls()[0];
  EXPECT_EQ(controls()[0].substr(0, 9), "VideoReq;");
  const auto& request = center.sentMessages().back();
  EXPECT_EQ(request.GetArg(1), "bob");
  EXPECT_EQ(request.GetProp("sendername"), "demo");
  // Neither shown nor stored.
  EXPECT_TRUE(model->messageArray().empty());
  EXPECT_EQ(root.dao().numOfMessageWithConID(std::string("bob")), 0);

  model->hangUp();
  EXPECT_EQ(media->log.back(), "stop ring");
  EXPECT_EQ(calls->log.back(), "stop");
  run(1);
  ASSERT_EQ(controls().size(), 2u);
  EXPECT_TRUE(std::regex_match(controls()[1], kControl));
  EXPECT_EQ(controls()[1].substr(0, 6), "AVEnd;");
  // Each control carries a fresh mark.
  EXPECT_NE(controls()[0].substr(9), controls()[1].substr(6));
}

TEST_F(ChatCalls, AnAudioCallAsksForAudioOnly) {
  logIn();
  root.prefs().AVAddress = "ws://10.0.0.9:8443";
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->startCall(false, &views, &views);
  EXPECT_TRUE(calls->parameters.audioOnly);
  run(1);
  ASSERT_EQ(controls().size(), 1u);
  EXPECT_EQ(controls()[0].substr(0, 9), "AudioReq;");
}

TEST_F(ChatCalls, OfflineOrOutsideSingleChatsNoCallStarts) {
  logIn();
  auto group = open(ChatDestination::make("501", 1, "Club", false));
  auto temp = open(ChatDestination::make("T1", 2, "A,B", false));
  EXPECT_FALSE(group->callsOffered());
  EXPECT_FALSE(temp->callsOffered());
  group->startCall(true, &views, &views);
  temp->startCall(false, &views, &views);
  auto single = open(ChatDestination::make("bob", 0, "Bob", false));
  root.appDelegate().setUserStatus(core::UserStatusReconnecting);
  single->startCall(true, &views, &views);
  EXPECT_EQ(view.notices, (std::vector<std::string>{core::texts::kPleaseCheckTheNetwork}));
  root.appDelegate().setUserStatus(core::UserStatusOnline);
  run(1);
  EXPECT_TRUE(media->log.empty());
  EXPECT_TRUE(calls->log.empty());
  EXPECT_TRUE(controls().empty());
}

TEST_F(ChatCalls, WithoutACallServerNoCallIsPlacedAndANoticeSaysWhy) {
  logIn();
  for (std::optional<std::string> address : {std::optional<std::string>(), std::optional<std::string>("")}) {
    root.prefs().AVAddress = address;
    auto model = open(ChatDestination::make("bob", 0, "Bob", false));
    model->startCall(true, &views, &views);
  }
  run(1);
  EXPECT_EQ(view.notices, (std::vector<std::string>{core::texts::kNoCallServer, core::texts::kNoCallServer}));
  EXPECT_TRUE(media->log.empty()) << "no ring";
  EXPECT_TRUE(calls->log.empty());
  EXPECT_TRUE(controls().empty()) << "no invitation goes out";
}

// The chat's calls with the peer's SDK beside it: bob joins each call as
// the invited side (no widgets), his answers and ends come as call-control
// messages, and media "flow" while the test says so.
class ChatCallEnds : public ChatCalls {
 protected:
  // The chat screen's part as the SDK's delegate: the end and the program's own end.
  struct ScreenViews : NoViews {
    screens::ChatDetailModel* model = nullptr;
    void closedCall(const std::optional<std::string>& reason) override {
      if (model) model->callClosed(reason);
    }
    void endCallForApp() override {
      if (model) model->hangUp();
    }
    void presentCallScreen(rtcsdk::CallViewController& screen) override { screen.load(); }
  };
  struct Bob : NoViews {
    void presentCallScreen(rtcsdk::CallViewController& screen) override { screen.load(); }
  };

  ChatCallEnds() {
    bob.sdk().setCallScreenFactory(rtcsdk::CallScreen::factory());
    bob.sdk().setSessionFactory(rtcsdk::PeerConnectionSession::factory(world.loop, bobEngine));
    // The far end's packets keep coming to demo while `mediaFlows`, and to bob always.
    flow.start(platform::Duration(500), true, [this] {
      if (mediaFlows && callEngine.newest()) callEngine.newest()->packets += 10;
      if (bobEngine.newest()) bobEngine.newest()->packets += 10;
    });
  }
  void SetUp() override {
    logIn();
    root.prefs().AVAddress = kCallAddress;
    model = open(ChatDestination::make("bob", 0, "Bob", false));
    screen.model = model.get();
  }
  // How a call of the table is placed.
  enum class Placed {
    Here,          // from the test's chat model, bob joins
    ByChatScreen,  // from a chat screen of the program's own, bob joins
    PeerBusy,      // bob is in another call: his SDK does not join
  };
  // demo calls bob; bob's SDK joins; true once both sides' media sessions run.
  bool call(Placed placed = Placed::Here) {
    if (placed == Placed::ByChatScreen) {
      chat = std::make_unique<screens::ChatDetailViewController>(services(), ChatDestination::make("bob", 0, "Bob", false));
      chat->loadViewIfNeeded();
      chat->model().startCall(true, chat.get(), chat.get());
    } else {
      model->startCall(true, &screen, &screen);
    }
    run(1);
    if (placed != Placed::PeerBusy) {
      bob.sdk().initWithURL(kCallAddress);
      bob.sdk().callBy("bob", "demo", {false, 15, "high"}, &bobViews, &bobViews);
    }
    run(1);
    // A busy peer never calls back through the server: no media start here either.
    const bool bobIn = placed == Placed::PeerBusy || (bob.sdk().hasCall() && callEngine.newest());
    if (!root.calls().sdk().hasCall() || !bobIn) {
      ADD_FAILURE() << "demo call " << root.calls().sdk().hasCall() << ", its media " << (callEngine.newest() != nullptr)
                    << ", bob call " << bob.sdk().hasCall() << ", server: " << [&] { std::string t; for (const auto& l : callServer.log()) t += l + "; "; return t; }() << " notices "
                    << view.notices.size();
    }
    return root.calls().sdk().hasCall() && bobIn;
  }
  // The program quits as main does, its loop turning on the virtual clock
  // (a turn waits at most 10 ms for work); true when a call was ended.
  bool quit() {
    return app::endCallAtExit(root, [this](platform::TimePoint until) {
      ++turns;
      world.loop.runFor(std::min(until - world.loop.now(), platform::Duration(10)));
    });
  }
  // A call-control message from bob reaches the client.
  void fromBob(const std::string& content) {
    peer::PeerMessage m;
    m.id = "B" + std::to_string(++delivered);
    m.wireType = "10086";
    m.sender = "bob";
    m.senderName = "bob";
    m.contentType = "Text/Text";
    m.body = content;
    m.ack = "ACK-" + m.id;
    center.deliver(m);
    run(1);
  }
  // How many signalling messages of that id demo sent.
  int signalled(const std::string& id) const {
    int n = 0;
    for (const auto& [account, text] : callServer.received())
      if (account == "demo" && text.find("\"" + id + "\"") != std::string::npos) ++n;
    return n;
  }
  int sent(const std::string& word) const {
    int n = 0;
    for (const auto& c : controls())
      if (c.rfind(word + ";", 0) == 0) ++n;
    return n;
  }

  ScreenViews screen;
  Bob bobViews;
  platform::sim::SimPeerConnectionFactory bobEngine{world.loop};
  rtcsdk::RtcRoot bob{world.loop, world.http, world.webSockets};
  std::unique_ptr<screens::ChatDetailModel> model;
  std::unique_ptr<screens::ChatDetailViewController> chat;
  bool mediaFlows = true;
  int turns = 0;  // of the loop while quitting
  platform::Timer flow{world.loop};
  int delivered = 0;
};

TEST_F(ChatCallEnds, EveryEndStopsTheCallTellsThePeerOnceShowsItsNoticeAndTheNextCallWorks) {
  const std::string mark = "0123456789ABCDEF0123456789ABCDEF";
  struct Ending {
    const char* name;
    bool accepted;             // bob accepts first
    std::function<void()> end;
    int avEnd;                 // "AVEnd" sent by demo for this end
    int stop;                  // "stop" sent on the signalling socket
    const char* notice;        // shown for this end, if any
    Placed placed = Placed::Here;
  };
  const Ending endings[] = {
      {"own hang-up while it rings", false, [&] { model->hangUp(); }, 1, 1, nullptr},
      {"own hang-up in the call", true, [&] { model->hangUp(); }, 1, 1, nullptr},
      {"refusal", false, [&] { fromBob("VideoRet;0;" + mark); }, 0, 1, core::texts::kCallDeclined},
      // bob's program answers a call while in another one as a refusal.
      {"busy", false, [&] { fromBob("VideoRet;0;" + mark); }, 0, 1, core::texts::kCallDeclined, Placed::PeerBusy},
      {"the peer's end while it rings", false, [&] { fromBob("AVEnd;" + mark); }, 0, 1, nullptr},
      {"the peer's end in the call", true, [&] { fromBob("AVEnd;" + mark); }, 0, 1, nullptr},
      // bob's stop reaches demo through the call server ("stopCommunication"),
      // his words through the messaging server, often later: no "AVEnd"
      // from demo, and a refusal up to 5 s late still says "Declined".
      {"the peer's stop in the call", true, [&] { bob.sdk().stopCall(); }, 0, 0, nullptr},
      {"the peer's stop, then his refusal", false,
       [&] {
         bob.sdk().stopCall();
         run(3);
         ASSERT_FALSE(root.calls().sdk().hasCall()) << "the stop ended the call";
         fromBob("VideoRet;0;" + mark);
       },
       0, 0, core::texts::kCallDeclined},
      {"the peer's stop, then his refusal 6 s late", false,
       [&] {
         bob.sdk().stopCall();
         run(6);
         fromBob("VideoRet;0;" + mark);
       },
       0, 0, nullptr},
      {"no answer in 60 s", false, [&] { run(57); ASSERT_TRUE(root.calls().sdk().hasCall()); run(1.5); }, 1, 1,
       core::texts::kCallNoAnswer},
      {"ICE failed", true, [&] { callEngine.newest()->changeIceState(4); run(1); }, 1, 1,
       core::texts::kCallConnectionLost},
      {"ICE disconnected for 10 s", true,
       [&] {
         callEngine.newest()->changeIceState(5);
         run(9);
         ASSERT_TRUE(root.calls().sdk().hasCall()) << "not yet";
         run(1.5);
       },
       1, 1, core::texts::kCallConnectionLost},
      {"no far media for 10 s", true,
       [&] {
         mediaFlows = false;
         run(8);
         ASSERT_TRUE(root.calls().sdk().hasCall()) << "not yet";
         run(4);
       },
       1, 1, core::texts::kCallConnectionLost},
      {"the signalling closed", true, [&] { callServer.closeAll(); run(1); }, 1, 0, nullptr},
      {"the signalling went silent", true,
       [&] {
         // Pinged after 15 quiet seconds, given up 15 s after the ping.
         callServer.goSilent("demo");
         run(14);
         ASSERT_TRUE(root.calls().sdk().hasCall()) << "not yet given up";
         run(17);
       },
       1, 0, nullptr},
      {"the chat screen gone", true, [&] { chat.reset(); }, 1, 1, nullptr, Placed::ByChatScreen},
      {"logout", true, [&] { root.logout(); run(1); }, 1, 1, nullptr},
      {"program exit", true, [&] { quit(); }, 1, 1, nullptr},
      // The messaging link is gone before the program hears of it: only "stop" can go.
      {"kick-off", true, [&] { session.kickOff(); run(1); }, 0, 1, nullptr},
      // The link broke, and the reconnect's login is refused for good (the
      // password changed elsewhere): the session ends on the login screen,
      // and only "stop" can go.
      {"a reconnect refused", true,
       [&] {
         session.refuseNext("USR", "401");
         server.close();
         ASSERT_TRUE(world.loop.runUntil([&] { return session.refusals() > 0; }, platform::seconds(30)));
         run(1);
         EXPECT_EQ(root.appDelegate().applicationCurrentView(), core::CurrentViewLogin);
       },
       0, 1, nullptr},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    mediaFlows = true;
    if (root.appDelegate().userStatus() != core::UserStatusOnline) {
      run(3);
      logIn();
    }
    view.notices.clear();
    ASSERT_TRUE(call(ending.placed)) << "the call runs";
    if (ending.accepted) {
      fromBob("VideoRet;1;" + mark);
      EXPECT_EQ(media->log.back(), "stop ring") << "the ring stops at the acceptance";
      EXPECT_TRUE(root.calls().sdk().hasCall());
    }
    const int avEnds = sent("AVEnd"), stops = signalled("stop");
    ending.end();
    run(1);
    EXPECT_FALSE(root.calls().sdk().hasCall()) << "the SDK's call ended";
    EXPECT_EQ(callEngine.newest(), nullptr) << "its peer connection is gone";
    EXPECT_EQ(media->log.back(), "stop ring");
    EXPECT_EQ(sent("AVEnd") - avEnds, ending.avEnd);
    EXPECT_EQ(signalled("stop") - stops, ending.stop);
    EXPECT_EQ(view.notices, ending.notice ? std::vector<std::string>{ending.notice} : std::vector<std::string>{});
    EXPECT_FALSE(root.conversationManager().callParty()) << "the line is free";
    // Late words of the peer change nothing and show nothing.
    if (root.appDelegate().userStatus() == core::UserStatusOnline) {
      const std::size_t before = controls().size();
      const std::size_t logged = calls->log.size();
      fromBob("VideoRet;1;" + mark);
      fromBob("VideoRet;0;" + mark);
      fromBob("AVEnd;" + mark);
      EXPECT_EQ(controls().size(), before);
      EXPECT_EQ(calls->log.size(), logged);
      EXPECT_EQ(view.notices, ending.notice ? std::vector<std::string>{ending.notice} : std::vector<std::string>{});
    }
    bob.sdk().stopCall();
    run(1);
  }
  // And the next call still works, after a new login.
  run(3);
  logIn();
  ASSERT_TRUE(call());
  model->hangUp();
  run(1);
}

// At exit the call's end gets the loop for as long as the messaging link
// still holds some of it, and never more than a second.
TEST_F(ChatCallEnds, AtExitTheCallsEndGetsAtMostOneSecondToLeave) {
  const std::string mark = "0123456789ABCDEF0123456789ABCDEF";
  EXPECT_FALSE(quit()) << "no call, no wait";
  EXPECT_EQ(turns, 0);

  struct Case {
    const char* name;
    bool linkStalls;            // the messaging server stops reading first
    platform::Duration waited;  // how long the exit waits
    int avEnd;                  // "AVEnd" that reached the server
  } cases[] = {
      {"the link takes it at once", false, platform::Duration(0), 1},
      {"the link holds it", true, platform::seconds(1), 0},  // last: the link stays stalled
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(call());
    fromBob("VideoRet;1;" + mark);
    if (c.linkStalls) server.latestSimSide()->stopReading();
    const int avEnds = sent("AVEnd"), stops = signalled("stop");
    const platform::TimePoint start = world.loop.now();
    EXPECT_TRUE(quit());
    EXPECT_EQ(world.loop.now() - start, c.waited);
    EXPECT_FALSE(root.calls().sdk().hasCall());
    run(1);
    EXPECT_EQ(sent("AVEnd") - avEnds, c.avEnd);
    EXPECT_EQ(signalled("stop") - stops, 1) << "the call server hears the end either way";
    bob.sdk().stopCall();
    run(1);
  }
}

TEST_F(ChatCallEnds, ASecondCallWhileOneIsPlacedIsRefusedWithANotice) {
  model->startCall(true, &screen, &screen);
  run(0.2);
  model->startCall(false, &screen, &screen);
  run(1);
  EXPECT_EQ(view.notices, std::vector<std::string>{core::texts::kCallInProgress});
  EXPECT_EQ(sent("VideoReq"), 1);
  EXPECT_EQ(sent("AudioReq"), 0);
  EXPECT_EQ(calls->log, (std::vector<std::string>{"init ws://10.0.0.9:8443", "call bob from demo"}));
  // bob's answer still applies to the one call there is.
  ASSERT_TRUE(bob.sdk().initWithURL(kCallAddress));
  bob.sdk().callBy("bob", "demo", {false, 15, "high"}, &bobViews, &bobViews);
  run(1);
  fromBob("VideoRet;1;0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(calls->log.back(), "accept");
  model->hangUp();
  run(1);
  EXPECT_EQ(sent("AVEnd"), 1);
}

// ---- Links and copy

TEST(ChatLinks, WebLinksOpenOnlyAsHttpOrHttps) {
  struct Case {
    std::string link;
    std::optional<std::string> opened;
  } cases[] = {
      {"www.korvex.example/a?b=1", "http://www.korvex.example/a?b=1"},
      {"https://korvex.example/x", "https://korvex.example/x"},
      {"see http://korvex.example", std::nullopt},
      {"file:///etc/passwd?http://x", std::nullopt},
      {"javascript:alert(1)//https://x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(links::browserUrl(c.link), c.opened) << c.link;
  EXPECT_EQ(links::mailUrl("ann@korvex.example"), "mailto:ann@korvex.example");
  EXPECT_EQ(links::mailUrl(""), std::nullopt);
}

TEST(ChatLinks, PhoneNumbers) {
  struct Case {
    std::string text;
    bool accepted;
  } cases[] = {
      {"13800138000", true},       {"1234567", true},          {"12345678", true},
      {"010-1234567", true},       {"0755-12345678", true},    {"0755-12345678-123", true},
      {"12345678-1", true},        {"12345", false},           {"123456789012", false},
      {"0755-123456", false},      {"0755-12345678-12345", false}, {"1380013800a", false},
  };
  for (const auto& c : cases) EXPECT_EQ(links::isMobileNumber(c.text), c.accepted) << c.text;
}

using ChatLinkTaps = chattest::ChatTest;

TEST_F(ChatLinkTaps, LinksMailPhoneNumbersAndCopy) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->linkTapped("korvex.example", 0);
  model->linkTapped("file:///x?http://y", 0);
  EXPECT_EQ(chatDesktop->opened, (std::vector<std::string>{"http://korvex.example"}));

  model->linkTapped("ann@korvex.example", 1);
  ASSERT_EQ(view.emailSheets.size(), 1u);
  const std::string title = view.emailSheets[0];
  EXPECT_EQ(title, "ann@korvex.example May be an Email address, you can");
  model->emailSheetClicked(title, 1);
  EXPECT_EQ(chatDesktop->clipboard, "ann@korvex.example");
  model->emailSheetClicked(title, 0);
  EXPECT_EQ(chatDesktop->opened.back(), "mailto:ann@korvex.example");
  EXPECT_TRUE(view.alerts.empty());
  chatDesktop->opens = false;
  model->emailSheetClicked(title, 0);
  EXPECT_EQ(view.alerts, (std::vector<std::string>{"No Email Account|Please set the Email Account to send Email"}));
  model->emailSheetClicked(title, 2);
  model->mailComposeFinished(false);
  EXPECT_EQ(view.alerts.size(), 1u);
  model->mailComposeFinished(true);
  EXPECT_EQ(view.alerts.back(), "Email has been sent|");

  model->linkTapped("0755-12345678-123", 2);
  EXPECT_EQ(chatDesktop->clipboard, "0755-12345678-123");
  model->linkTapped("12345", 2);
  EXPECT_EQ(chatDesktop->clipboard, "0755-12345678-123");

  data::Message text;
  text.msgType = data::MsgTypeText;
  text.content = "copy me";
  model->copyItemMessage(text);
  EXPECT_EQ(chatDesktop->clipboard, "copy me");
  data::Message picture;
  picture.msgType = data::MsgTypeImage;
  picture.content = "not text";
  model->copyItemMessage(picture);
  EXPECT_EQ(chatDesktop->clipboard, "copy me");
}
