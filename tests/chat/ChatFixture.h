/*
 * Sets up a client on a simulated world with fake messaging, file and call servers, and gives the
 * chat screen recording doubles for its view, media, calls and desktop, each writing requests down
 * as text. ChatTest's constructor starts the listeners and adds the account, then launches the
 * root and attaches the call media. The client signs in only when a test calls logIn. open builds
 * a ChatDetailModel from services(), attaches the recording view, runs load and appear, and then
 * clears the view log. storeConversation writes a conversation and its messages to the DAO and
 * reloads the conversation manager. Every model a test opens shares one departures object and one
 * sends object.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ClientRoot.h"
#include "core/TextExtensions.h"
#include "data/QZDAO.h"
#include "peer/FakeFileServer.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "peer/FakeCallServer.h"
#include "platform/sim/SimPeerConnection.h"
#include "screens/chat/ChatDetailModel.h"
#include "screens/chat/ChatPreparedSends.h"
#include "screens/chat/RtcSdkChatCalls.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"

namespace chattest {

// The table calls, notices and alerts the model asks of its screen, as text.
struct RecordingChatView : screens::ChatDetailView {
  // Each request becomes a short string such as "insert 3+2" or "spinner on", kept in order so a
  // test can compare the whole sequence at once.
  std::vector<std::string> calls;
  std::vector<std::string> notices;
  int resendAlerts = 0;
  int membershipAlerts = 0;
  // Holds the last state asked for; the change is also logged in calls.
  bool spinner = false;
  std::string title;
  std::vector<std::string> emailSheets;
  std::vector<std::string> alerts;

  void reloadAllRows() override { calls.push_back("reloadAll"); }
  void insertRows(std::size_t first, std::size_t count) override {
    calls.push_back("insert " + std::to_string(first) + "+" + std::to_string(count));
  }
  void reloadRow(std::size_t index) override { calls.push_back("reload " + std::to_string(index)); }
  void fileEnded(const std::string& guid) override { calls.push_back("file " + guid); }
  void scrollToLastRow(bool animated) override { calls.push_back(animated ? "last animated" : "last"); }
  void scrollRowToTop(std::size_t index) override { calls.push_back("top " + std::to_string(index)); }
  void setPagingSpinnerShown(bool shown) override {
    spinner = shown;
    calls.push_back(shown ? "spinner on" : "spinner off");
  }
  void setTitle(const std::string& t) override { title = t; }
  void membershipLost() override { ++membershipAlerts; }
  void showResendAlert() override { ++resendAlerts; }
  void showErrorNotice(const std::string& text) override { notices.push_back(text); }
  // The third argument is ignored, and each alert is kept as "title|message".
  void showAlert(const std::string& t, const std::string& m, const std::string&) override {
    alerts.push_back(t + "|" + m);
  }
  void showEmailSheet(const std::string& t) override { emailSheets.push_back(t); }
};

// Logs ring, sound, playback and thumbnail requests. playVoice also keeps the last message and
// delegate, so a test can reach them afterwards.
struct RecordingMedia : screens::ChatMedia {
  std::vector<std::string> log;
  std::shared_ptr<data::Message> playedMessage;
  data::PlayerDelegate* player = nullptr;
  void videoCallingPlay() override { log.push_back("ring"); }
  void videoCallingStop() override { log.push_back("stop ring"); }
  void playVoice(const std::filesystem::path& file, const std::shared_ptr<data::Message>& message,
                 data::PlayerDelegate* delegate) override {
    // Only the file name is logged, so entries do not depend on the temporary directory's path.
    log.push_back("play " + file.filename().string());
    playedMessage = message;
    player = delegate;
  }
  void playSoundStop() override { log.push_back("stop sound"); }
  void generateThumb(const std::filesystem::path&, const std::string& guid) override { log.push_back("thumb " + guid); }
};

// The program's calls (the root's call SDK) with each request written down.
struct RecordingCalls : screens::ChatCallService {
  std::vector<std::string> log;
  rtcsdk::RtcParameter parameters;
  rtcsdk::CallPresenter* presenter = nullptr;
  rtcsdk::RTCSdkDelegate* provider = nullptr;
  // Each override logs first and then forwards to this wrapper; the fixture constructor rebinds it
  // to the root's SDK.
  screens::RtcSdkChatCalls sdk;
  bool initWithURL(const std::string& address) override {
    log.push_back("init " + address);
    return sdk.initWithURL(address);
  }
  // Keeps the parameters, presenter and provider of the latest call before forwarding, so a test
  // can inspect them.
  bool callFrom(const std::string& peer, const std::string& own, const rtcsdk::RtcParameter& p,
                rtcsdk::CallPresenter* controller, rtcsdk::RTCSdkDelegate* views) override {
    log.push_back("call " + peer + " from " + own);
    parameters = p;
    presenter = controller;
    provider = views;
    return sdk.callFrom(peer, own, p, controller, views);
  }
  bool remoteAccept() override {
    log.push_back("accept");
    return sdk.remoteAccept();
  }
  bool stopCall() override {
    log.push_back("stop");
    return sdk.stopCall();
  }
  // hasCall and resign pass straight through and are not logged.
  bool hasCall() const override { return sdk.hasCall(); }
  void resign(const rtcsdk::CallPresenter* p, const rtcsdk::RTCSdkDelegate* d) override { sdk.resign(p, d); }
};

struct FakeChatDesktop : screens::ChatDesktop {
  std::vector<std::string> opened;
  std::string clipboard;
  // The value openUrl returns; a test sets it to false to make opening fail.
  bool opens = true;
  // The picture asks not yet answered: as the desktop's dialog does, the
  // answer comes later, when a test gives it (answerPicture).
  std::vector<std::function<void(const std::filesystem::path&)>> pictureAsks;
  bool openUrl(const std::string& url) override {
    opened.push_back(url);
    return opens;
  }
  void copyText(const std::string& text) override { clipboard = text; }
  std::string clipboardText() const override { return clipboard; }
  void pickPictureFile(QWidget&, std::function<void(const std::filesystem::path&)> picked) override {
    pictureAsks.push_back(std::move(picked));
  }
  // The person picks `file` in the oldest open ask; false when none is open.
  bool answerPicture(const std::filesystem::path& file) {
    if (pictureAsks.empty()) return false;
    // Taking the callback out and erasing it before calling it means a callback that asks again
    // queues a new ask instead of disturbing this one.
    auto picked = std::move(pictureAsks.front());
    pictureAsks.erase(pictureAsks.begin());
    // An empty callback is dropped, but the ask still counts as answered and true is returned.
    if (picked) picked(file);
    return true;
  }
};

// A stored message of a conversation (oldest first by `at`).
inline std::shared_ptr<data::Message> storedMessage(const std::string& id, const std::string& conversation,
                                                    data::Date at, bool incoming = true,
                                                    std::uint64_t sendType = data::MsgSendTypeSingle) {
  // An incoming message's sender is the conversation ID. An outgoing one is sent as "demo" / "Demo
  // User". Status is always done, and content and subject derive from the ID so tests can match
  // them.
  auto m = std::make_shared<data::Message>();
  m->messageID = id;
  m->destinationID = conversation;
  m->sendID = incoming ? conversation : "demo";
  m->senderName = incoming ? "Peer" : "Demo User";
  m->direction = incoming ? data::MsgDirectionIn : data::MsgDirectionOut;
  m->status = data::MsgStatusDone;
  m->dateTime = at;
  m->content = "text " + id;
  m->subject = "subject " + id;
  m->msgSendType = sendType;
  return m;
}
// A client logged in to the fake messaging server (account "Demo", file
// server beside it) on the simulated world, without widgets.
class ChatTest : public ::testing::Test {
 protected:
  // Both server listeners use kHost. logIn also writes it into the preferences, together with port
  // 6660.
  static constexpr const char* kHost = "127.0.0.1";
  static constexpr const char* kCallAddress = "ws://10.0.0.9:8443";

  // Every listener and the account are set up before the root launches.
  ChatTest() {
    server.listenOn(world.network, kHost, 6660);
    files.listen(world.network, kHost, 6663);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    callServer.listenOn(world.webSockets, world.http, kCallAddress);
    root.launch(desktop.services());
    root.useCallMedia(callEngine);
    // The program's SDK, also when a test adds the peer's beside it.
    calls->sdk = screens::RtcSdkChatCalls(&root.calls().sdk());
  }

  void logIn() {
    root.appDelegate().setUserAccount("Demo");
    root.appDelegate().setUserPassword("s3cret");
    root.prefs().loginServerIP = kHost;
    root.prefs().imServerPort = 6660;
    root.connectionManager().signIn();
    // Advances the simulated loop by 2.5 seconds so the sign-in exchange can finish. Because this
    // ASSERT sits in a void helper, a failure returns only from logIn, and the calling test keeps
    // running.
    run(2.5);
    ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  }
  // Runs the simulated world's loop for s seconds.
  void run(double s) { world.loop.runFor(platform::seconds(s)); }

  // The trailing {} leaves sends empty until the next line sets it, so every call hands out the
  // same shared sends and departures objects.
  screens::ChatServices services() {
    screens::ChatServices s{world.loop, world.notifications, world.pool, media, calls, chatDesktop, {}};
    s.sends = sends;
    s.groupDepartures = departures;
    return s;
  }
  // The view log is cleared after load and appear, so a test sees only the calls caused by its own
  // actions.
  std::unique_ptr<screens::ChatDetailModel> open(screens::ChatDestination destination) {
    auto model = std::make_unique<screens::ChatDetailModel>(services(), std::move(destination));
    model->setView(&view);
    model->viewDidLoad();
    model->viewWillAppear();
    view.calls.clear();
    return model;
  }

  // Stores a conversation with `count` incoming messages a minute apart
  // (IDs prefix + index) and loads it as the manager does at login.
  void storeConversation(const std::string& id, int count, std::int64_t type = 0, int unread = 0,
                         const std::string& prefix = "S") {
    // With count 3, messages S0, S1 and S2 are dated kEpoch, +60 and +120. The conversation's last
    // date is kEpoch+180, a minute past the newest. Each message's send type is the conversation
    // type.
    data::Conversation c;
    c.conversationID = id;
    c.conversationName = "Name of " + id;
    c.conversationType = type;
    c.unreadMsgCount = unread;
    c.lastMsgDateTime = kEpoch + count * 60;
    // A failed ASSERT returns from this helper before any message is stored.
    ASSERT_TRUE(root.dao().addConversation(c));
    data::RecordList<data::Message> messages;
    for (int i = 0; i < count; ++i)
      messages.push_back(storedMessage(prefix + std::to_string(i), id, kEpoch + i * 60, true,
                                       static_cast<std::uint64_t>(type)));
    ASSERT_TRUE(root.dao().addMessagesToConversation(messages, id));
    // The manager re-reads the store, so the conversation is visible as it would be after login.
    root.conversationManager().loadAllConversation();
  }

  // A fixed base time, so that stored dates are the same on every run.
  static constexpr data::Date kEpoch = 1780000000;

  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  // Members are built in declaration order, so dir exists before world uses its path, and world
  // exists before the servers, root and doubles that take its parts.
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  peer::FakeFileServer files;
  testsupport::FakeDesktop desktop;
  peer::FakeCallServer callServer;
  platform::sim::SimPeerConnectionFactory callEngine{world.loop};
  app::ClientRoot root{world.platform()};
  RecordingChatView view;
  std::shared_ptr<RecordingMedia> media = std::make_shared<RecordingMedia>();
  std::shared_ptr<RecordingCalls> calls = std::make_shared<RecordingCalls>();
  std::shared_ptr<FakeChatDesktop> chatDesktop = std::make_shared<FakeChatDesktop>();
  // As the program's: one of each for all the chats of the test.
  std::shared_ptr<screens::GroupDepartures> departures =
      std::make_shared<screens::GroupDepartures>(world.notifications);
  // Declared after media and departures, because it is built from them.
  std::shared_ptr<screens::ChatPreparedSends> sends =
      std::make_shared<screens::ChatPreparedSends>(world.pool, &world.largeDecodes, media, nullptr, departures);
};

}  // namespace chattest
