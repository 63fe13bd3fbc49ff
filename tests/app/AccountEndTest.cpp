// Every way back to the login screen ends the account's file and document
// sessions: in the program against the fake messaging, file and document
// servers, one account is kicked off (or refused at a reconnect) after a
// download and a document listing, and another logs in in the same
// process. Its pictures land in its own folder and show in its chat, its
// listings go out under its own login and roles, and its failed document
// connection is never read as the first account's refused login.
#include <filesystem>

#include "ProgramFixture.h"
#include "core/FileTransfers.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "peer/FakeDocumentServer.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/messages/rows/ImageMessageCell.h"
#include "ui/ImageView.h"

namespace {

namespace fs = std::filesystem;
using screens::ChatDetailViewController;

enum class Ending { KickedOff, RefusedAtAReconnect };

class AccountEnd : public apptest::ProgramTest, public ::testing::WithParamInterface<Ending> {
 protected:
  static constexpr const char* kBobsUrl = "korvexim://account=bob&password=b-secret&ip=127.0.0.1&port=6660";
  static constexpr const char* kDocHost = "127.0.0.1";
  static constexpr std::uint16_t kDocPort = 6661;  // the login reply's "adsport"

  AccountEnd() {
    session.addAccount({"bob", "b-secret", "1002", "Bob%20Baker"});
    files.listen(world.network, "127.0.0.1", 6663);
    docs.setAccount("Demo", "s3cret", "R-DEMO");
    docs.addAccount("bob", "b-secret", "R-BOB");
    peer::FakeDocFolder shared;
    shared.objID = "0100";
    shared.name = "Shared";
    shared.type = "1";
    docs.addRoot(shared);
    docs.listenOn(world.network, kDocHost, kDocPort);
    listingFailures = world.notifications.observe(core::notifications::kNotificationRootDocumentsListFailed,
                                                  [this](const platform::Notification&) { ++rootListingsFailed; });
  }

  // A picture from Zhang Wei, shown in his chat: the row downloads it.
  ChatDetailViewController* receivePicture(const std::string& id, const std::string& guid, QColor colour) {
    files.putFile(guid, "photo.png", apptest::pngBytes(90, 60, colour));
    peer::PeerMessage m = peer::demoMessages().front();
    m.id = id;
    m.ack = "ACK-" + id;
    m.sender = "zhangwei";
    m.contentType = "Text/Vkf";
    m.body = peer::PeerMessage::vkfFile("photo.png", std::to_string(files.file(guid)->size), "262144", guid);
    center.deliver(m);
    run(1);
    ChatDetailViewController* chat = openFromList("zhangwei");
    run(2);
    return chat;
  }
  fs::path fileFolder() { return *root.archive().absoluteFilePath(); }
  void listRoots() {
    root.documentManager().getDocumentsListWithAccount(root.myUser().myUserInfo()->userID.value_or(""), "0");
    run(1);
  }
  // The last command of `verb` the document server got.
  std::optional<core::KvxCommand> lastDoc(const std::string& verb) {
    const auto& got = docs.received();
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (it->cmdName == verb) return *it;
    return std::nullopt;
  }
  void end() {
    if (GetParam() == Ending::KickedOff) {
      session.kickOff();
      run(1);
    } else {
      // The link broke, and the reconnect's login is refused for good.
      session.refuseNext("USR", "401");
      server.close();
      ASSERT_TRUE(world.loop.runUntil([&] { return session.refusals() > 0; }, platform::seconds(30)));
      run(1);
    }
    ASSERT_EQ(root.appDelegate().applicationCurrentView(), core::CurrentViewLogin);
  }
  void logInAsBob() {
    root.appDelegate().applicationOpenURL(kBobsUrl);
    run(3);
    ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
    ASSERT_EQ(root.myUser().myUserInfo()->userAccount, "bob");
  }

  peer::FakeFileServer files;
  peer::FakeDocumentServer docs;
  platform::ObserverToken listingFailures;
  int rootListingsFailed = 0;
};

TEST_P(AccountEnd, TheNextAccountsPicturesAndListingsAreItsOwn) {
  logIn();
  ChatDetailViewController* chat = receivePicture("P-A", "PIC-A", Qt::darkGreen);
  ASSERT_NE(chat, nullptr);
  const fs::path demosFolder = fileFolder();
  ASSERT_TRUE(fs::exists(demosFolder / core::FileTransfers::downloadFileName("PIC-A", "photo.png")));
  listRoots();
  ASSERT_EQ(lastDoc(core::verbs::kDLRI)->GetProp("Roles"), "R-DEMO");

  end();
  logInAsBob();
  const fs::path bobsFolder = fileFolder();
  ASSERT_NE(bobsFolder, demosFolder);
  chat = receivePicture("P-B", "PIC-B", Qt::darkBlue);
  ASSERT_NE(chat, nullptr);
  const std::string name = core::FileTransfers::downloadFileName("PIC-B", "photo.png");
  EXPECT_EQ(platform::readWholeFile(bobsFolder / name), files.file("PIC-B")->data);
  EXPECT_FALSE(fs::exists(demosFolder / name));
  EXPECT_TRUE(root.dao().getAttachmentWithID("PIC-B"));
  auto index = chat->model().messageArray().indexOfMessageID("P-B");
  ASSERT_TRUE(index);
  EXPECT_EQ(chat->model().messageArray().messageAt(*index)->status, data::MsgStatusDone);
  auto* row = qobject_cast<screens::ImageMessageCell*>(chat->tableView()->cellForRowAtIndexPath({0, int(*index)}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->messageImageView()->frame().size().width() * 60, row->messageImageView()->frame().size().height() * 90)
      << "the picture's thumbnail, not the placeholder";

  const std::size_t logins = docs.receivedVerbs().size();
  listRoots();
  ASSERT_GT(docs.receivedVerbs().size(), logins);
  EXPECT_EQ(docs.lastLoginAccount(), "bob");
  EXPECT_EQ(lastDoc(core::verbs::kDLRI)->GetProp("Roles"), "R-BOB");
  EXPECT_EQ(root.documentManager().userRoles(), "R-BOB");
}

TEST_P(AccountEnd, AFailedDocumentConnectionOfTheNextAccountIsNoRefusedLogin) {
  docs.setAccount("Demo", "another password", "R-DEMO");
  docs.addAccount("bob", "b-secret", "R-BOB");
  logIn();
  listRoots();
  ASSERT_TRUE(root.documentManager().loginRefusal()) << "the document server refused Demo";

  end();
  EXPECT_FALSE(root.documentManager().loginRefusal());
  logInAsBob();
  world.network.stopListening(kDocHost, kDocPort);
  const int failed = rootListingsFailed;
  listRoots();
  EXPECT_EQ(rootListingsFailed, failed + 1);
  EXPECT_FALSE(root.documentManager().loginRefusal());

  docs.listenOn(world.network, kDocHost, kDocPort);
  listRoots();
  EXPECT_EQ(docs.lastLoginAccount(), "bob");
  EXPECT_EQ(lastDoc(core::verbs::kDLRI)->GetProp("Roles"), "R-BOB");
}

INSTANTIATE_TEST_SUITE_P(Endings, AccountEnd, ::testing::Values(Ending::KickedOff, Ending::RefusedAtAReconnect),
                         [](const ::testing::TestParamInfo<Ending>& info) {
                           return info.param == Ending::KickedOff ? "KickedOff" : "RefusedAtAReconnect";
                         });

}  // namespace
