#pragma once
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/AppDelegate.h"
#include "core/FileUploader.h"
#include "core/NetworkHandler.h"
#include "core/SharedInstance.h"
#include "core/UnpackParse.h"
#include "data/AccountKey.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/ConversationDirectory.h"
#include "data/ConversationManager.h"
#include "data/IncomingCallPresenter.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "platform/WorkTally.h"
#include "platform/sim/SimWorld.h"
#include "support/RecordingAlertSounds.h"
#include "support/TempDir.h"

#include "FakePictures.h"
#include "RecordingCallPresenter.h"

namespace convtest {

// A list as the table cells write it: comma-separated, "-" when empty.
inline std::string joinedOrDash(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : ",") + p;
  return out.empty() ? "-" : out;
}

// The table cells' lists: the text cut at each separator ("" gives one empty part).
inline std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return parts;
    start = at + separator.size();
  }
}

// The directory as the conversation manager sees it: group members by group ID.
struct RecordingDirectory : data::ConversationDirectory {
  std::map<std::string, std::vector<std::string>> members;  // group ID -> accounts (owner included)
  std::set<std::string> people;                             // the accounts of the directory's users
  std::vector<std::shared_ptr<data::QZUser>> searchResults;
  std::vector<std::vector<std::string>> statusRequests;
  // While true, claims wait in `undecided` until the test decides them (the
  // server's lists arrive late).
  bool holdDecisions = false;
  std::vector<std::function<void(bool)>> undecided;

  bool isGroupMemberOrOwner(const std::string& groupID, const std::string& account) const {
    auto it = members.find(groupID);
    return it != members.end() && std::find(it->second.begin(), it->second.end(), account) != it->second.end();
  }
  // A claim from a member is confirmed, as the server's lists would: a
  // removal only when the list no longer names the removed account. (The
  // server's name of a group is not held: a rename from a member stands.)
  void confirmGroupControl(const GroupControlClaim& claim, std::function<void(bool)> decided) override {
    if (holdDecisions) {
      undecided.push_back(std::move(decided));
      return;
    }
    bool confirmed = isGroupMemberOrOwner(claim.groupID, claim.sender);
    if (claim.kind == data::GroupControlMessage::Kind::Delete)
      confirmed = confirmed && claim.affectedAccount && !isGroupMemberOrOwner(claim.groupID, *claim.affectedAccount);
    decided(confirmed);
  }
  std::vector<data::VkfBodyWriter::Member> groupMembers(const std::string& groupID) const override {
    std::vector<data::VkfBodyWriter::Member> out;
    if (auto it = members.find(groupID); it != members.end())
      for (const auto& a : it->second) out.push_back({a, a});
    return out;
  }
  bool knowsPerson(const std::string& account) const override { return people.count(data::directoryKey(account)) > 0; }
  bool knowsGroup(const std::string& groupID) const override { return members.count(groupID) > 0; }
  void addSearchResult(const std::shared_ptr<data::QZUser>& user) override { searchResults.push_back(user); }
  void prepareToGetContactStatus(const std::vector<std::string>& accounts) override {
    statusRequests.push_back(accounts);
  }
};

// A screen registered with the manager; like the chat screen it sends the
// read receipt of each received message when `sendReceipts` is on.
struct RecordingDelegate : data::ConversationManagerDelegate {
  data::ConversationManager* manager = nullptr;
  bool sendReceipts = false;
  std::vector<std::shared_ptr<data::Message>> received, finished, failed;
  void receiveMessage(const std::shared_ptr<data::Message>& m) override {
    received.push_back(m);
    if (sendReceipts && manager && m->direction == data::MsgDirectionIn) manager->sendMessageReaded(m);
  }
  void didFinishSendMessage(const std::shared_ptr<data::Message>& m) override { finished.push_back(m); }
  void didFailSendMessage(const std::shared_ptr<data::Message>& m) override { failed.push_back(m); }
};

// The file-server client's upload start: refuses the file IDs in `refused`.
struct RecordingUploader : core::FileUploader {
  std::set<std::string> refused;
  std::vector<std::string> paths;
  bool updateFileInfoWithPath(const std::string& path, const std::string& /*name*/, const std::string& guid,
                              bool /*isDocFile*/) override {
    paths.push_back(path);
    return !refused.count(guid);
  }
};

// The pool the manager reads large bodies on: the simulated pool, unless
// `holding`, when its jobs wait in `held` until `release` hands them over.
struct GatedPool : platform::GlobalPool {
  explicit GatedPool(platform::GlobalPool& inner) : inner(inner) {}
  void run(std::function<void()> work, std::function<void()> completion) override {
    ++jobs;
    work = [this, work = std::move(work)] {
      platform::WorkTallyRedirect apart(counted);
      work();
    };
    if (holding) held.emplace_back(std::move(work), std::move(completion));
    else inner.run(std::move(work), std::move(completion));
  }
  void release() {
    holding = false;
    for (auto& [work, completion] : std::exchange(held, {})) inner.run(std::move(work), std::move(completion));
  }
  platform::GlobalPool& inner;
  bool holding = false;
  int jobs = 0;
  // The work of the jobs (the XML they read), apart from the main thread's.
  platform::WorkCounts counted;
  std::vector<std::pair<std::function<void()>, std::function<void()>>> held;
};

// The conversation manager on the simulated platform, connected to a fake
// messaging server through the real connection and dispatcher, with its
// store open. The own account is "me" ("Me"); the client is online.
class ConversationFixture : public ::testing::Test {
 protected:
  static constexpr const char* kHost = "10.9.8.7";
  static constexpr std::uint16_t kPort = 6660;

  ConversationFixture() {
    myUser.myUserInfo()->userAccount = "me";
    myUser.myUserInfo()->userName = "Me";
    app.setUserAccount("me");
    prefs.domainName = "korvex.local";
    manager.setFileUploader(&uploader);
    manager.setIncomingCallPresenter(&presenter);
    manager.setLocalNotifier([this](const std::string& text) { localNotices.push_back(text); });
    delegate->manager = &manager;
    manager.registerConvDelegate(delegate);
    for (const char* name :
         {"kNewIMNotification", "NotificationLoginOut", "RefreshAnnoucementListCtrl", "RefreshAnnoucementDetailCtrl",
          "NotificationGroupReName", "GroupInformationChange", "DeleteGroupMember", "RecieviCallingFromOthers",
          "AVEnd", "AgreeChatFromOthers", "kSearchFinishedeNotification", "SearchContactChatDetailCtrl",
          "UNREADMESSAGE"}) {
      observers.push_back(world.notifications.observe(
          name, [this](const platform::Notification& n) { posted.push_back({n.name, n.object}); }));
    }
  }

  void SetUp() override {
    ASSERT_TRUE(store.initDatabaseInFolder(xdg.dataHome() / "db")) << store.lastOpenError();
    server.listenOn(world.network, kHost, kPort);
    ASSERT_TRUE(network.connectionToServer(kHost, kPort));
    world.loop.runUntilIdle();
    ASSERT_TRUE(network.isConnected());
    app.setUserStatus(core::UserStatusOnline);
    network.startCheckSendQueue();
  }

  // Lets the send queue and the fake server run their exchanges.
  void settle() { world.loop.runFor(platform::seconds(3)); }
  // The link drops and the client connects and logs in again; the server
  // then announces what was not acknowledged, as after every login.
  void reconnect() {
    server.close();
    world.loop.runUntilIdle();
    ASSERT_FALSE(network.isConnected());
    ASSERT_TRUE(network.connectionToServer(kHost, kPort));
    world.loop.runUntilIdle();
    ASSERT_TRUE(network.isConnected());
    app.setUserStatus(core::UserStatusOnline);
    network.startCheckSendQueue();
    center.announceWaiting();
  }
  // How many commands of that verb naming that value the client sent from command `from` on.
  int sentNaming(const char* verb, const std::string& value, std::size_t from = 0) const {
    int n = 0;
    const auto& got = server.received();
    for (std::size_t i = from; i < got.size(); ++i)
      if (got[i].cmdName == verb && got[i].GetArg(1) == value) ++n;
    return n;
  }
  void receive(const peer::PeerMessage& m) {
    center.deliver(m);
    settle();
  }
  // The verbs the client sent after the first `from` commands.
  std::vector<std::string> clientVerbs(std::size_t from = 0) const {
    std::vector<std::string> verbs;
    const auto& got = server.received();
    for (std::size_t i = from; i < got.size(); ++i) verbs.push_back(got[i].cmdName);
    return verbs;
  }
  std::vector<std::string> postedNames() const {
    std::vector<std::string> names;
    for (const auto& [name, object] : posted) names.push_back(name);
    return names;
  }
  std::int64_t storedMessages(const std::string& conversationID) {
    return store.numOfMessageWithConID(conversationID);
  }

  testsupport::ScopedXdgHome xdg;
  platform::sim::SimWorld world{xdg.configHome()};
  platform::Platform platform = world.platform();
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  peer::FakeMessagingServer server;
  peer::FakeMessageCenter center{server};
  data::AppPrefsManager prefs;
  data::MyUserManager myUser;
  data::ArchiveManager archive{myUser};
  data::QZDAO store{world.loop, platform.makeSerialQueue("QZDAO")};
  core::SharedInstance<data::QZDAO>::Registration storeRegistration{&store};
  RecordingDirectory directory;
  testsupport::RecordingAlertSounds sounds;
  FakePictureDecoder pictureDecoder;
  FakePictureTools pictureTools;
  data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, pictureDecoder, pictureTools, {}}};
  GatedPool pool{world.pool};
  data::ConversationManager manager{world.loop, pool,  world.notifications, dispatcher, network, app, store,
                                    myUser,     prefs, archive,             directory,  media};
  RecordingCallPresenter presenter;
  RecordingUploader uploader;
  std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
  std::vector<std::string> localNotices;
  std::vector<std::pair<std::string, std::any>> posted;
  std::vector<platform::ObserverToken> observers;
};

}  // namespace convtest
