// Calls placed from the chat, the peer's answers, links and copy.
#include <functional>
#include <regex>

#include "ChatFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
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

TEST_F(ChatCalls, ACallTheSdkEndsByItselfTellsThePeerOnceAndFreesTheLineForTheNextInvitation) {
  logIn();
  root.prefs().AVAddress = "ws://10.0.0.9:8443";
  calls->places = true;
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  model->startCall(false, &views, &views);
  run(1);
  EXPECT_EQ(root.conversationManager().callParty(), "bob");
  model->callClosed();  // say the registration was refused
  model->callClosed();
  run(1);
  ASSERT_EQ(controls().size(), 2u);
  EXPECT_EQ(controls()[1].substr(0, 6), "AVEnd;") << "the peer's screen would ring on";
  EXPECT_EQ(media->log.back(), "stop ring");
  EXPECT_FALSE(root.conversationManager().callParty());

  // Ends that were somebody's decision send nothing more.
  namespace names = core::notifications;
  struct Ending {
    const char* name;
    std::function<void()> end;
  } endings[] = {
      {"own hang-up", [&] { model->hangUp(); }},
      {"refusal", [&] { world.notifications.post(names::kRecieviCallingFromOthers, std::any(std::string("0"))); }},
      {"peer's end", [&] { world.notifications.post(names::kAVEnd, std::any(std::string("AVEnd"))); }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.name);
    model->startCall(false, &views, &views);
    run(1);
    const std::size_t sent = controls().size();
    ending.end();
    model->callClosed();
    run(1);
    EXPECT_EQ(controls().size(), sent + (std::string(ending.name) == "own hang-up" ? 1u : 0u));
    EXPECT_EQ(media->log.back(), "stop ring");
    EXPECT_EQ(calls->log.back(), "stop");
  }
}

TEST_F(ChatCalls, ThePeersAnswerAcceptsOrEndsTheCall) {
  logIn();
  auto model = open(ChatDestination::make("bob", 0, "Bob", false));
  namespace names = core::notifications;
  world.notifications.post(names::kRecieviCallingFromOthers, std::any(std::string("1")));
  EXPECT_EQ(calls->log, (std::vector<std::string>{"accept"}));
  world.notifications.post(names::kRecieviCallingFromOthers, std::any(std::string("-1")));
  world.notifications.post(names::kRecieviCallingFromOthers, std::any(1));
  EXPECT_EQ(calls->log.size(), 1u);
  world.notifications.post(names::kRecieviCallingFromOthers, std::any(std::string("0")));
  EXPECT_EQ(media->log, (std::vector<std::string>{"stop ring"}));
  EXPECT_EQ(calls->log.back(), "stop");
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
