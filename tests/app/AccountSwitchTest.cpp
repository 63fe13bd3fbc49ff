// One account's data never reaches the next: the composition root logged in
// to a fake server as one account, logged out, and logged in as another.
#include <gtest/gtest.h>

#include "FakeServerAddress.h"
#include "app/ClientRoot.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"

using platform::seconds;

namespace {

class AccountSwitch : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the world sits on the temporary folder, the server
  // and its helpers are ready before `root`, and `root` launches against a listening server.
  AccountSwitch() {
    server.listenOn(world.network, apptest::kServerHost, apptest::kServerPort);
    session.addAccount({"alice", "a-secret", "1001", "Alice%20Archer"});
    session.addAccount({"bob", "b-secret", "1002", "Bob%20Baker"});
    root.launch(desktop.services());
  }

  // What the login screen hands the connection manager.
  void logIn(const std::string& account, const std::string& password) {
    // Sets account, password, host and port the way the login screen would, then waits 3 s and
    // requires the account to be online, so a failed login stops the test here.
    root.appDelegate().setUserAccount(account);
    root.appDelegate().setUserPassword(password);
    root.prefs().loginServerIP = std::string(apptest::kServerHost);
    root.prefs().imServerPort = apptest::kServerPort;
    root.connectionManager().signIn();
    world.loop.runFor(seconds(3));
    ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  }
  // Waits 3 s after the logout so that clearing the session has finished before the test reads
  // state.
  void logOut() {
    root.logout();
    world.loop.runFor(seconds(3));
  }

  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  // `dir` must come before `world`, which takes its path; `home` is first so the world's folders
  // land under the scoped home.
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  // Answers the directory requests: alice has full details, bob only some.
  peer::DirectoryResponder directory{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt"))};
  peer::FakeMessageCenter center{server};
  testsupport::FakeDesktop desktop;
  app::ClientRoot root{world.platform()};
};

// Alice is given a conversation, a profile and group data; after the logout and Bob's login, none
// of it may show, and Alice's stored conversation must come back at her next login.
TEST_F(AccountSwitch, TheNextAccountSeesNoneOfThePreviousAccountsData) {
  directory.fixture().users["alice"].details["BIRTHDAY"] = "1980-01-02 00:00:00";
  logIn("alice", "a-secret");
  const auto& me = *root.myUser().myUserInfo();
  ASSERT_EQ(me.email, "alice@korvex.example");
  EXPECT_EQ(me.birthDay, "1980-01-02");
  EXPECT_EQ(me.mobilePhone, "13800000001");
  peer::PeerMessage m;
  m.sender = "carol";
  m.senderName = "Carol Cole";
  m.body = peer::PeerMessage::vkfText("For Alice only");
  center.deliver(m);
  world.loop.runFor(seconds(2));
  ASSERT_TRUE(root.conversationManager().conversationWithCustomerGID(std::string("carol")));
  root.usersManager().prepareToGetUserListAndType("501", "4");
  world.loop.runFor(seconds(2));
  ASSERT_FALSE(root.usersManager().groupArray()->empty());
  ASSERT_FALSE(root.usersManager().groupUsersDict().empty());

  logOut();
  // Nothing of alice's session stays in memory.
  EXPECT_TRUE(root.conversationManager().conversationDict().empty());
  EXPECT_TRUE(root.usersManager().usersDict().empty());
  EXPECT_TRUE(root.usersManager().groupArray()->empty());
  EXPECT_TRUE(root.usersManager().groupUsersDict().empty());
  EXPECT_TRUE(root.usersManager().userStatusArray().empty());

  logIn("bob", "b-secret");
  EXPECT_EQ(me.userAccount, "bob");
  EXPECT_EQ(me.userName, "Bob Baker");
  // bob's own details; alice's e-mail, phones and birthday are not his.
  EXPECT_EQ(me.deptInfo, "Sales");
  EXPECT_EQ(me.jobInfo, "Salesman");
  EXPECT_EQ(me.avatarName, "KvxWeb://Faces/bob.png");
  EXPECT_EQ(me.sex, 1);
  // These fields are empty optionals for Bob, whose directory entry lacks them, so Alice's values
  // must not remain.
  EXPECT_FALSE(me.email);
  EXPECT_FALSE(me.mobilePhone);
  EXPECT_FALSE(me.officePhone);
  EXPECT_FALSE(me.birthDay);
  EXPECT_FALSE(me.password);
  // bob's store is his own: alice's conversation is neither held nor stored.
  EXPECT_FALSE(root.conversationManager().conversationWithCustomerGID(std::string("carol")));
  // Reading the store and not only memory shows that Bob's login opened a separate database.
  EXPECT_TRUE(root.dao().getAllConversations().empty());

  // And alice finds her conversation again at her next login.
  logOut();
  logIn("alice", "a-secret");
  auto carol = root.conversationManager().conversationWithCustomerGID(std::string("carol"));
  ASSERT_TRUE(carol);
  // The one delivered message is still counted as unread, which shows it was stored rather than
  // only held in memory.
  EXPECT_EQ(carol->unreadMsgCount, 1);
  EXPECT_EQ(me.email, "alice@korvex.example");
}

TEST_F(AccountSwitch, AMessageUnconfirmedWhenTheConnectionIsLostFailsAndIsSentAgainUnderItsID) {
  logIn("alice", "a-secret");
  // With confirmations off, the message stays in the sending state, so the dropped link is what
  // decides its fate.
  center.confirmSends = false;
  auto m = std::make_shared<data::Message>();
  m->messageID = "OUT-1";
  m->destinationID = "carol";
  m->receiver = "carol";
  m->direction = data::MsgDirectionOut;
  m->status = data::MsgStatusSending;
  m->msgType = data::MsgTypeText;
  m->content = "Are you there?";
  m->dateTime = platform::nowUnix();
  auto& conversations = root.conversationManager();
  conversations.addMessage(m, m->destinationID, std::string("Carol Cole"), 0);
  conversations.sendMessage(m);
  world.loop.runFor(seconds(1));
  ASSERT_EQ(center.sentMessages().size(), 1u);

  // The server drops the connection; the client reconnects and logs in again.
  server.close();
  world.loop.runFor(seconds(1));
  EXPECT_EQ(m->status, data::MsgStatusFailed);
  auto stored = root.dao().getMessagesWithId(std::string("carol"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->status, data::MsgStatusFailed);
  // Ten seconds let the client reconnect and log in again; the message stays failed, so a
  // reconnect does not resend it.
  world.loop.runFor(seconds(10));
  ASSERT_EQ(root.appDelegate().userStatus(), core::UserStatusOnline);
  EXPECT_EQ(m->status, data::MsgStatusFailed);

  center.confirmSends = true;
  // The resend reuses the message's ID "OUT-1" rather than a new one, and the confirmed send turns
  // it done in memory and in the store.
  conversations.resendMessage(m);
  world.loop.runFor(seconds(1));
  ASSERT_EQ(center.sentMessages().size(), 2u);
  EXPECT_EQ(center.sentMessages()[1].GetProp("msgid"), "OUT-1");
  EXPECT_EQ(m->status, data::MsgStatusDone);
  EXPECT_EQ(root.dao().getMessagesWithId(std::string("carol"))[0]->status, data::MsgStatusDone);
}

}  // namespace
