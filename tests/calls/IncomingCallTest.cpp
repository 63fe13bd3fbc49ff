// The invited side of a call: the invitation over chat messages, the
// incoming-call screen, its answers and every way the call ends.
#include <QPointer>

#include "IncomingCallFixture.h"
#include "screens/calls/CallServerAddress.h"
#include "ui/Button.h"

using namespace callstest;

namespace {
// Taps a button of a shown view; a view that is not shown fails here rather than crashing.
void tapShown(ui::Button* button) {
  ASSERT_NE(button, nullptr);
  button->sendActionsForControlEvents(ui::TouchUpInside);
}
}  // namespace

TEST_F(IncomingCallTest, AnAudioInvitationRingsShowsTheCallerAndAcceptingAnswersAudioRetAndShowsTheAudioView) {
  logIn();
  bobPlacesTheCall(true);
  control("AudioReq;" + mark());
  EXPECT_EQ(rings(), 1);
  EXPECT_TRUE(ringing());
  ASSERT_NE(incoming(), nullptr);
  EXPECT_EQ(incoming()->parentWidget(), &window) << "laid over the window";
  EXPECT_FALSE(incoming()->isUserInteractionEnabled()) << "its own view shows nothing and takes no taps";
  EXPECT_TRUE(incoming()->model().isAudio());
  auto* callee = shownView<screens::CalleeView>();
  ASSERT_NE(callee, nullptr) << "the SDK's call screen shows the incoming-call view";
  EXPECT_TRUE(callee->audioOnly);
  EXPECT_EQ(callee->nameLabel()->text(), "bob name");
  EXPECT_EQ(callScreen()->parentWidget(), &window);
  ASSERT_NE(callScreen()->session(), nullptr) << "the media are negotiated while it rings";
  // The invited side's SDK call: audio only, quality "high".
  bool sentHigh = false;
  for (const auto& [who, text] : callServer.received())
    if (text.find("\"call\"") != std::string::npos) sentHigh = text.find("\"high\"") != std::string::npos;
  EXPECT_TRUE(sentHigh);
  ASSERT_NE(engine.newest(), nullptr);
  ASSERT_FALSE(engine.newest()->offers.empty());
  EXPECT_EQ(engine.newest()->offers[0].mandatoryValue("OfferToReceiveVideo"), "false") << "an audio-only offer";
  EXPECT_TRUE(controls().empty()) << "nothing answered before the user decides";

  tapShown(callee->acceptButton());
  run(0.5);
  EXPECT_EQ(controls(), std::vector<std::string>{"bob:AudioRet;1;<mark>"});
  EXPECT_FALSE(ringing()) << "accepting stops the ring";
  EXPECT_NE(shownView<screens::AudioCallView>(), nullptr);
  EXPECT_TRUE(callScreen()->accepted());

  tapShown(shownView<screens::AudioCallView>()->hangUpButton());
  run(0.5);
  EXPECT_EQ(controls(), (std::vector<std::string>{"bob:AudioRet;1;<mark>", "bob:AVEnd;<mark>"}));
  EXPECT_EQ(incoming(), nullptr) << "the screen left";
  EXPECT_EQ(engine.newest(), nullptr) << "the session was disconnected";
  EXPECT_TRUE(top->childViewControllers().empty());
  EXPECT_EQ(bob.closed.size(), 1u) << "the call server ended bob's side";
}

TEST_F(IncomingCallTest, AVideoInvitationAcceptedShowsTheVideoViewAndIsAnsweredVideoRet) {
  logIn();
  bobPlacesTheCall(false);
  control("VideoReq;" + mark());
  ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
  EXPECT_FALSE(incoming()->model().isAudio());
  tapShown(shownView<screens::CalleeView>()->acceptButton());
  inviter.sdk().remoteAccept();
  run(0.5);
  EXPECT_EQ(controls(), std::vector<std::string>{"bob:VideoRet;1;<mark>"});
  EXPECT_NE(shownView<screens::VideoCallView>(), nullptr);
}

TEST_F(IncomingCallTest, RefusingSendsExactlyOneRefusalAndTheScreenGoesWithItsMedia) {
  for (bool audio : {false, true}) {
    SCOPED_TRACE(audio ? "audio" : "video");
    if (!audio) logIn();
    const std::size_t sent = controls().size();
    bobPlacesTheCall(audio);
    control(std::string(audio ? "AudioReq;" : "VideoReq;") + mark());
    ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
    tapShown(shownView<screens::CalleeView>()->refuseButton());
    run(1);
    const auto all = controls();
    ASSERT_EQ(all.size(), sent + 1);
    EXPECT_EQ(all.back(), audio ? "bob:AudioRet;0;<mark>" : "bob:VideoRet;0;<mark>");
    EXPECT_EQ(incoming(), nullptr);
    EXPECT_EQ(engine.newest(), nullptr);
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(root.conversationManager().callParty()) << "the next invitation rings";
  }
}

// bob hangs up while the invitation rings: before the call server took the
// registration, or once the incoming-call view shows.
TEST_F(IncomingCallTest, TheInviterHangingUpWhileItRingsRemovesTheScreenAndStopsTheRing) {
  logIn();
  for (bool beforeTheView : {true, false}) {
    SCOPED_TRACE(beforeTheView ? "before the view" : "with the view shown");
    bobPlacesTheCall(false);
    control("VideoReq;" + mark(), "bob", !beforeTheView);
    if (!beforeTheView) {
      ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
    }
    // bob's chat screen: "AVEnd" first, then its SDK call stops.
    control("AVEnd;" + mark());
    EXPECT_EQ(incoming(), nullptr);
    inviter.sdk().stopCall();
    run(1);
    EXPECT_TRUE(top->childViewControllers().empty());
    EXPECT_FALSE(ringing());
    EXPECT_EQ(engine.newest(), nullptr);
    EXPECT_FALSE(root.calls().sdk().hasCall());
    EXPECT_TRUE(controls().empty()) << "the inviter is gone: nothing to tell";
  }
}

TEST_F(IncomingCallTest, OnlyTheCallersControlsCount) {
  logIn();
  bobPlacesTheCall(false);
  control("VideoReq;" + mark());
  ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
  // A forged end from another account, and contents without their mark.
  control("AVEnd;" + mark(), "mallory");
  control("AVEnd");
  control("AudioRet;1");
  EXPECT_NE(shownView<screens::CalleeView>(), nullptr);
  EXPECT_TRUE(ringing());
  EXPECT_TRUE(root.calls().sdk().hasCall());

  // Busy: another invitation rings nothing and is refused; the call goes on.
  control("AudioReq;" + mark(), "carol");
  EXPECT_EQ(rings(), 1);
  EXPECT_EQ(controls(), std::vector<std::string>{"carol:AudioRet;0;<mark>"});
  EXPECT_EQ(root.conversationManager().callParty(), "bob");
  tapShown(shownView<screens::CalleeView>()->acceptButton());
  run(0.5);
  control("VideoReq;" + mark(), "carol");
  EXPECT_EQ(controls().back(), "carol:VideoRet;0;<mark>");
  EXPECT_TRUE(callScreen() && callScreen()->accepted());
  EXPECT_EQ(rings(), 1);
}

// An invited call that ends before the user answered tells the inviter,
// whose calling view would otherwise wait for ever.
TEST_F(IncomingCallTest, AnInvitedCallThatCannotGoOnTellsTheInviter) {
  struct Case {
    const char* name;
    std::function<void(IncomingCallTest&)> arrange;
    std::function<void(IncomingCallTest&)> fail;
  };
  const Case cases[] = {
      {"no call server address", [](IncomingCallTest& t) { t.root.prefs().AVAddress.reset(); }, {}},
      {"registration refused", [](IncomingCallTest& t) { t.callServer.refuseRegistration("demo", "no"); }, {}},
      {"transport lost", {}, [](IncomingCallTest& t) { t.callServer.closeAll(); }},
  };
  logIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t sent = controls().size();
    root.prefs().AVAddress = kCallAddress;
    if (c.arrange) c.arrange(*this);
    bobPlacesTheCall(false);
    control("VideoReq;" + mark());
    if (c.fail) c.fail(*this);
    run(1);
    const auto all = controls();
    ASSERT_EQ(all.size(), sent + 1);
    EXPECT_EQ(all.back(), "bob:VideoRet;0;<mark>");
    EXPECT_EQ(incoming(), nullptr);
    EXPECT_EQ(engine.newest(), nullptr);
    EXPECT_FALSE(ringing());
    EXPECT_FALSE(root.conversationManager().callParty());
    inviter.sdk().stopCall();
    run(0.5);
  }
}

TEST_F(IncomingCallTest, TheInvitationShowsTheDirectorysNameOfTheSenderElseItsSenderName) {
  logIn();
  auto bobRecord = std::make_shared<data::QZUser>();
  bobRecord->userAccount = "bob";
  bobRecord->userName = "Bob Builder";
  root.usersManager().addUser(bobRecord);
  bobPlacesTheCall(false);
  control("VideoReq;" + mark());
  auto* callee = shownView<screens::CalleeView>();
  ASSERT_NE(callee, nullptr);
  EXPECT_EQ(callee->nameLabel()->text(), "Bob Builder") << "not the account or the sender name";
  tapShown(callee->acceptButton());
  run(0.5);
  // The controls still carry the own account as sender name.
  EXPECT_EQ(center.sentMessages().back().GetProp("sendername"), "demo");
  tapShown(shownView<screens::VideoCallView>()->hangUpButton());
  run(0.5);
}

// An accepted call the transport ends tells the inviter with "AVEnd"; one
// that the inviter's own stop ended ("stopCommunication" from the server)
// gets no word, accepted or not: a late one could end bob's next call.
TEST_F(IncomingCallTest, ACallTheTransportEndsTellsTheInviterButOneItsStopEndedGetsNoWord) {
  struct Case {
    const char* name;
    bool accept;
    bool transport;  // else the inviter's SDK stops
    std::vector<std::string> told;
  };
  const Case cases[] = {
      {"accepted, transport lost", true, true, {"bob:AVEnd;<mark>"}},
      {"accepted, the inviter's stop", true, false, {}},
      {"ringing, the inviter's stop", false, false, {}},
  };
  logIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bobPlacesTheCall(true);
    control("AudioReq;" + mark());
    ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
    if (c.accept) tapShown(shownView<screens::CalleeView>()->acceptButton());
    run(0.5);
    const std::size_t sent = controls().size();
    if (c.transport) callServer.closeAll();
    else inviter.sdk().stopCall();
    run(1);
    const auto all = controls();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(sent), all.end()), c.told);
    EXPECT_EQ(incoming(), nullptr);
    EXPECT_EQ(engine.newest(), nullptr);
    EXPECT_FALSE(root.conversationManager().callParty());
    inviter.sdk().stopCall();
    run(0.5);
  }
}

// An invitation that comes while a screen is presented for another (the
// member picker's search overlay for its picker) goes over the window: the
// accepted call goes on when that screen goes with the one that asked for
// it, and ends, the inviter told, with the account (the window closes its
// overlays).
TEST_F(IncomingCallTest, AnAcceptedCallOutlivesTheScreenShownWhenItCameAndEndsWithTheAccount) {
  logIn();
  auto* asker = new ui::Screen;
  top->addChildViewController(asker);
  QPointer<ui::Screen> overlay = new ui::Screen;
  asker->presentViewController(overlay, false);
  ASSERT_EQ(window.topScreen(), overlay);
  bobPlacesTheCall(true);
  control("AudioReq;" + mark());
  ASSERT_NE(incoming(), nullptr);
  tapShown(shownView<screens::CalleeView>() ? shownView<screens::CalleeView>()->acceptButton() : nullptr);
  run(0.5);
  ASSERT_EQ(controls(), std::vector<std::string>{"bob:AudioRet;1;<mark>"});

  delete asker;  // the picker closes; its overlay goes with it
  run(0.5);
  ASSERT_FALSE(overlay);
  ASSERT_NE(incoming(), nullptr) << "the call ended with the overlay";
  EXPECT_FALSE(incoming()->model().isOver());
  EXPECT_NE(shownView<screens::AudioCallView>(), nullptr);
  EXPECT_EQ(controls(), std::vector<std::string>{"bob:AudioRet;1;<mark>"}) << "the inviter heard no end";
  EXPECT_TRUE(bob.closed.empty());

  window.closeOverlays();  // the account ends
  run(0.5);
  EXPECT_EQ(incoming(), nullptr);
  EXPECT_EQ(controls(), (std::vector<std::string>{"bob:AudioRet;1;<mark>", "bob:AVEnd;<mark>"}));
  EXPECT_EQ(engine.newest(), nullptr) << "the session was disconnected";
}

TEST(IncomingCallScreens, ACallWithoutAnInvitationShowsNothing) {
  int made = 0;
  screens::IncomingCallScreens screens([&]() -> ui::Screen* {
    ++made;
    return nullptr;
  }, {});
  data::IncomingCall details;
  details.chatType = 2;
  details.caller = "bob";
  EXPECT_FALSE(screens.presentIncomingCall(details));
  details.RTCcontent = "AVEnd";
  EXPECT_FALSE(screens.presentIncomingCall(details));
  EXPECT_EQ(made, 0);
}

TEST(CallServerAddress, TheLoginRepliesAddressElseTheBuildsFallbackWhereAllowed) {
  using screens::callServerAddress;
  EXPECT_EQ(callServerAddress("ws://10.1.1.1:8443", true, "10.0.0.5"), "ws://10.1.1.1:8443");
  EXPECT_EQ(callServerAddress(std::nullopt, true, "10.0.0.5"), "ws://10.0.0.5:8089");
  EXPECT_EQ(callServerAddress("", true, "10.0.0.5"), "ws://10.0.0.5:8089");
  EXPECT_EQ(callServerAddress(std::nullopt, false, "10.0.0.5"), std::nullopt) << "the inviting side has none";
  EXPECT_EQ(callServerAddress(std::nullopt, true, ""), std::nullopt);
  EXPECT_EQ(screens::builtInFallbackHost(), "") << "no built-in address by default";
}
