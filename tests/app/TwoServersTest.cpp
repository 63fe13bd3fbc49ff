// The same account name on two servers is two people: in the program
// against two fake messaging servers, each with its file server and its
// avatars, "Demo" signs in on the first, logs out and signs in on the second
// through the login screen, and back. Each server's window and store hold
// only its own conversations, files and avatars, a message typed in a group
// chat reaches only the server it was listed from, and the second server's
// login reply starts from the defaults where it names no call server and no
// ports.
#include <filesystem>

#include "LoginScreenFixture.h"
#include "core/FileTransfers.h"
#include "data/ArchiveManager.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "ui/Button.h"

namespace {

namespace fs = std::filesystem;
using screens::ChatDetailViewController;

// The second server: another company's, or the test server beside the real one.
constexpr const char* kBranchHost = "im.branch.example";
constexpr const char* kZhangsAvatar = "KvxWeb://Faces/zw.png";

class TwoServers : public apptest::ProgramTest {
 protected:
  TwoServers() {
    branch.listenOn(world.network, kBranchHost, 6660);
    branchSession.addAccount({"Demo", "branch-pw", "2001", "Demo%20Branch"});
    // The branch's reply names its own file and document servers and no ports.
    branchSession.loginProperties = {{"fileserveraddr", kBranchHost}, {"adsserver", kBranchHost},
                                     {"domainname", "branch.test"}};
    files.listen(world.network, apptest::kServerHost, 6663);
    branchFiles.listen(world.network, kBranchHost, 6663);
    // The same picture name on both servers, a wide one here and a tall one there.
    world.http.setAnswer("http://127.0.0.1:6660/Faces/zw.png", {200, apptest::pngBytes(40, 20, Qt::red), ""});
    world.http.setAnswer(std::string("http://") + kBranchHost + ":6660/Faces/zw.png",
                         {200, apptest::pngBytes(20, 40, Qt::blue), ""});
  }

  void logOut() {
    messagesTab()->popToRootViewController(false);
    root.logout();
    run(3);
    ASSERT_NE(window.loginViewController(), nullptr);
  }
  // Types the server, the account and the password on the login screen and taps Login.
  void logInOnScreen(const char* host, const char* password) {
    screens::LoginViewController* screen = window.loginViewController();
    ASSERT_NE(screen, nullptr);
    screen->didFinishedEntry(*screen, host, "6660");
    screen->accountTextField()->setText("");
    apptest::typeInto(screen->accountTextField(), "Demo");
    screen->passwordTextField()->setText("");
    apptest::typeInto(screen->passwordTextField(), password);
    uitest::tap(screen->loginButton());
    run(3);
    ASSERT_NE(window.mainScreen(), nullptr);
    ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  }

  static void deliverOn(peer::FakeMessageCenter& to, const std::string& id, const std::string& sender,
                        const std::string& text) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = sender;
    m.senderName = sender;
    m.body = peer::PeerMessage::vkfText(text);
    to.deliver(m);
  }
  // A message in the group "Lunch club" (501).
  static void deliverToGroupOn(peer::FakeMessageCenter& to, const std::string& id, const std::string& text) {
    peer::PeerMessage m;
    m.id = id;
    m.ack = "ACK-" + id;
    m.wireType = "11";
    m.sender = "carol";
    m.senderName = "Carol";
    m.talkid = "korvex.local_Lunch club_501";
    m.body = peer::PeerMessage::vkfText(text);
    to.deliver(m);
  }
  // A picture from Zhang Wei on the server, shown in his chat: the row downloads it.
  void receivePictureOn(peer::FakeMessageCenter& to, peer::FakeFileServer& from, const std::string& id,
                        const std::string& guid) {
    from.putFile(guid, "photo.png", apptest::pngBytes(90, 60, Qt::darkGreen));
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = "zhangwei";
    m.contentType = "Text/Vkf";
    m.body = peer::PeerMessage::vkfFile("photo.png", std::to_string(from.file(guid)->size), "262144", guid);
    to.deliver(m);
    run(1);
    ASSERT_NE(openFromList("zhangwei"), nullptr);
    run(2);
    messagesTab()->popToRootViewController(false);
    run(0.5);
  }
  // Types the text into the chat of that conversation, opened from the list, and sends it.
  void typeInChat(const std::string& conversationID, const QString& text) {
    ChatDetailViewController* chat = openFromList(conversationID);
    ASSERT_NE(chat, nullptr);
    auto* bar = qobject_cast<screens::DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(bar, nullptr);
    bar->inputTextView()->typeText(text);
    bar->inputTextView()->pressReturn();
    run(1);
    messagesTab()->popToRootViewController(false);
    run(0.5);
  }
  // The conversation IDs the Messages tab lists.
  std::vector<std::string> listed() {
    messagesTab();
    auto* list = window.findChild<screens::ChatHistoryViewController*>();
    std::vector<std::string> ids;
    if (!list) return ids;
    for (const auto& c : list->model()->conversations()) ids.push_back(c->conversationID.value_or(""));
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  std::vector<std::string> storedTexts(const std::string& conversationID) {
    std::vector<std::string> texts;
    for (const auto& m : root.dao().getMessagesWithId(conversationID)) texts.push_back(m->content.value_or(""));
    return texts;
  }
  // Zhang Wei's avatar as the cache answers now: "wide", "tall" or "default".
  std::string zhangsAvatar() {
    auto& cache = root.usersManager().mAvatarCache();
    const data::ImageRef image = cache.avatarWithAccountAndAvaterName(std::string("zhangwei"), kZhangsAvatar);
    if (!image || image == cache.mDefaultAvatar()) return "default";
    return image->pixelWidth() > image->pixelHeight() ? "wide" : "tall";
  }
  static std::size_t sentTexts(peer::FakeMessageCenter& on) { return on.sentMessages().size(); }

  peer::FakeMessagingServer branch;
  peer::FakeMessagingSession branchSession{branch};
  peer::FakeMessageCenter branchCenter{branch};
  peer::FakeFileServer files;
  peer::FakeFileServer branchFiles;
};

TEST_F(TwoServers, EachServerShowsOnlyItsOwnConversationsFilesAndAvatars) {
  logIn();
  deliverOn(center, "H-1", "lina", "From the head office");
  deliverToGroupOn(center, "H-G1", "Lunch at noon");
  run(1);
  receivePictureOn(center, files, "H-P", "PIC-H");
  const fs::path headOffice = *root.archive().absoluteDataPath();
  const std::string picture = core::FileTransfers::downloadFileName("PIC-H", "photo.png");
  ASSERT_TRUE(fs::exists(headOffice / "File" / picture));
  EXPECT_EQ(zhangsAvatar(), "default");
  run(1);
  ASSERT_EQ(zhangsAvatar(), "wide");
  ASSERT_EQ(listed(), (std::vector<std::string>{"501", "lina", "zhangwei"}));

  logOut();
  logInOnScreen(kBranchHost, "branch-pw");
  ASSERT_EQ(branchSession.logins(), 1);
  const fs::path branchFolder = *root.archive().absoluteDataPath();
  EXPECT_NE(branchFolder, headOffice);
  EXPECT_EQ(data::ArchiveManager::recordedServer(branchFolder), kBranchHost);
  // Nothing of the head office's: no conversation, message, file record or avatar.
  EXPECT_TRUE(listed().empty());
  EXPECT_TRUE(root.dao().getAllConversations().empty());
  EXPECT_TRUE(storedTexts("501").empty());
  EXPECT_FALSE(root.dao().getAttachmentWithID("PIC-H"));
  EXPECT_FALSE(fs::exists(branchFolder / "File" / picture));
  EXPECT_EQ(zhangsAvatar(), "default");
  run(1);
  EXPECT_EQ(zhangsAvatar(), "tall");

  // The branch's own group 501 and a reply typed there.
  deliverToGroupOn(branchCenter, "B-G1", "Branch lunch");
  run(1);
  ASSERT_EQ(listed(), std::vector<std::string>{"501"});
  EXPECT_EQ(storedTexts("501"), std::vector<std::string>{"Branch lunch"});
  typeInChat("501", "See you at the branch");
  EXPECT_EQ(sentTexts(branchCenter), 1u);
  EXPECT_EQ(sentTexts(center), 0u);

  logOut();
  logInOnScreen(apptest::kServerHost, "s3cret");
  EXPECT_EQ(*root.archive().absoluteDataPath(), headOffice);
  EXPECT_EQ(listed(), (std::vector<std::string>{"501", "lina", "zhangwei"}));
  EXPECT_EQ(storedTexts("501"), std::vector<std::string>{"Lunch at noon"});
  EXPECT_TRUE(root.dao().getAttachmentWithID("PIC-H"));
  EXPECT_EQ(zhangsAvatar(), "default") << "the branch's picture is not the head office's";
  run(1);
  EXPECT_EQ(zhangsAvatar(), "wide");
  typeInChat("501", "See you at the head office");
  EXPECT_EQ(sentTexts(center), 1u);
  EXPECT_EQ(sentTexts(branchCenter), 1u);
  ASSERT_EQ(storedTexts("501").size(), 2u);
  EXPECT_EQ(storedTexts("501")[1], "See you at the head office");
}

// A folder written before servers were recorded is the account's, and
// opens with its messages at the next login.
TEST_F(TwoServers, AnAccountFolderFromBeforeOpensWithItsMessages) {
  logIn();
  deliverOn(center, "H-1", "lina", "Kept from before");
  run(1);
  const fs::path folder = *root.archive().absoluteDataPath();
  logOut();
  ASSERT_TRUE(fs::remove(folder / data::ArchiveManager::kServerRecordFileName));

  logInOnScreen(apptest::kServerHost, "s3cret");
  EXPECT_EQ(*root.archive().absoluteDataPath(), folder);
  EXPECT_EQ(data::ArchiveManager::recordedServer(folder), apptest::kServerHost);
  EXPECT_EQ(listed(), std::vector<std::string>{"lina"});
  EXPECT_EQ(storedTexts("lina"), std::vector<std::string>{"Kept from before"});
}

// The head office's reply names its call server and ports; a second login
// there whose reply names none keeps them, and the branch's reply, which
// names none, uses none of them: its file connection goes to its own
// server on the default port.
TEST_F(TwoServers, ALoginToAnotherServerUsesNoneOfTheFirstsCallServerOrPorts) {
  session.loginProperties["av_address"] = "calls.head.example:8089";
  session.loginProperties["fileserverport"] = "7663";
  session.loginProperties["adsport"] = "7661";
  peer::FakeFileServer headFilesOnItsPort;
  headFilesOnItsPort.listen(world.network, apptest::kServerHost, 7663);
  logIn();
  EXPECT_EQ(root.prefs().AVAddress, "ws://calls.head.example:8089");
  EXPECT_EQ(root.prefs().fileServerPort, 7663);
  EXPECT_EQ(root.prefs().docServerPort, 7661);

  session.loginProperties.erase("av_address");
  session.loginProperties.erase("fileserverport");
  session.loginProperties.erase("adsport");
  logOut();
  logInOnScreen(apptest::kServerHost, "s3cret");
  EXPECT_EQ(root.prefs().AVAddress, "ws://calls.head.example:8089");
  EXPECT_EQ(root.prefs().fileServerPort, 7663);
  EXPECT_EQ(root.prefs().docServerPort, 7661);

  logOut();
  logInOnScreen(kBranchHost, "branch-pw");
  EXPECT_FALSE(root.prefs().AVAddress);
  EXPECT_EQ(root.prefs().fileServerPort, data::AppPrefsManager::kDefaultFilePort);
  EXPECT_EQ(root.prefs().docServerPort, data::AppPrefsManager::kDefaultDocPort);
  const std::vector<std::string> before = world.network.attempts();
  receivePictureOn(branchCenter, branchFiles, "B-P", "PIC-B");
  EXPECT_EQ(branchFiles.connections, 1);
  EXPECT_EQ(headFilesOnItsPort.connections, 0);
  const std::vector<std::string> after(world.network.attempts().begin() + static_cast<long>(before.size()),
                                       world.network.attempts().end());
  for (const std::string& attempt : after) EXPECT_EQ(attempt.find("7663"), std::string::npos) << attempt;
  EXPECT_TRUE(fs::exists(*root.archive().absoluteFilePath() / core::FileTransfers::downloadFileName("PIC-B", "photo.png")));
}

}  // namespace
