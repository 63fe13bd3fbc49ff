// The group operations against the fake server on the simulated network:
// what reaches the server, in what order, and what a received control
// message names.
#include <gtest/gtest.h>

#include "DirectoryTestFixture.h"
#include "FakePictures.h"
#include "core/NotificationNames.h"
#include "data/ConversationManager.h"
#include "data/ConversationManagerDelegate.h"
#include "data/GroupControlMessage.h"
#include "data/GroupOperations.h"
#include "data/MultimediaManager.h"
#include "support/RecordingAlertSounds.h"

using Lines = std::vector<std::string>;
using data::GroupOperations;
using data::QZUser;

namespace {

// Builds a user whose typed ID (for example "1001_1") the tests expect to reach the server as its
// ID part only ("AUIX 1001 4 502"), so the "_1" suffix on these IDs is what those expectations
// test.
std::shared_ptr<QZUser> person(const std::string& id, const std::string& account, const std::string& name) {
  auto u = std::make_shared<QZUser>();
  u->userID = id;
  u->userAccount = account;
  u->userName = name;
  return u;
}

// Collects, in order, every message the conversation manager reports as failed; the offline test
// reads the two entries by index, and the first test expects none.
struct FailedSends : data::ConversationManagerDelegate {
  std::vector<std::shared_ptr<data::Message>> failed;
  void didFailSendMessage(const std::shared_ptr<data::Message>& m) override { failed.push_back(m); }
};

// The directory and conversation managers together, as the program wires
// them, on the fake server's directory (tests/data/directory_small.txt).
class GroupOperationsTest : public DirectoryTest {
 protected:
  // The sender name and domain set here come back in each control message's properties: for group
  // 900 the test expects sendername "Me" and talkid "korvex.local_900_900". The failure delegate
  // is registered here so that sends from the first operation on are watched.
  GroupOperationsTest() {
    myUser.myUserInfo()->userName = "Me";
    prefs.domainName = "korvex.local";
    conversations.registerConvDelegate(failures);
  }

  // What reached the server since the last call: a command as its verb and
  // parameters, a chat message as "MSG", its receiver, wire type and content.
  Lines transcript() {
    // The queue is flushed before the server's list is read, so that the operations just called
    // are expected to appear in it on this call.
    flushQueue();
    Lines out;
    const auto& got = server.received();
    // seen_ keeps its value between calls, so each call returns only what arrived after the
    // previous one; the row loop in the first test relies on this to see one row's traffic at a
    // time.
    for (; seen_ < got.size(); ++seen_) {
      const auto& c = got[seen_];
      if (c.cmdName == "MSG") {
        // A chat message prints argument 1 as its receiver and the "msgtype" property, each as "?"
        // when absent, e.g. "MSG Kvx_GroupDis:502 14 ADD:alice:Alice Archer".
        out.push_back("MSG " + c.GetArg(1).value_or("?") + " " + c.GetProp("msgtype").value_or("?") + " " + c.content);
        continue;
      }
      std::string line;
      // Other commands are their parameters joined by single spaces, with no trimming: "NEV", "8"
      // and the blank name "  " give "NEV 8   ".
      for (std::size_t i = 0; i < c.arrayParam.size(); ++i) line += (i ? " " : "") + c.arrayParam[i];
      out.push_back(line);
    }
    return out;
  }

  testsupport::RecordingAlertSounds sounds;
  FakePictureDecoder pictureDecoder;
  FakePictureTools pictureTools;
  // Declared before conversations, which takes it, because members are built in declaration order;
  // its alert callback is left empty.
  data::MultimediaManager media{{world.loop, world.media, myUser, archive, sounds, pictureDecoder, pictureTools, {}}};
  data::ConversationManager conversations{world.loop, world.pool, world.notifications, dispatcher, network, app,
                                          store,      myUser,     prefs,               archive,    *manager, media};
  // Declared after both managers it is built from, for the same reason of construction order.
  GroupOperations operations{*manager, conversations};
  // The responder answers the fake server from the small directory fixture; the tests refuse
  // commands through failNext, and read its fixture and its control deliveries.
  peer::DirectoryResponder responder{
      server, peer::DirectoryFixture::fromFile(testsupport::testDataPath("directory_small.txt"))};
  std::shared_ptr<FailedSends> failures = std::make_shared<FailedSends>();
  // The commands carry the ID parts of these users, 1001 to 1006.
  std::shared_ptr<QZUser> alice = person("1001_1", "alice", "Alice Archer");
  std::shared_ptr<QZUser> bob = person("1002_1", "bob", "Bob Baker");
  std::shared_ptr<QZUser> carol = person("1003_1", "carol", "Carol Cole");
  std::shared_ptr<QZUser> dave = person("1004_1", "dave", "Dave Dunn");
  std::shared_ptr<QZUser> erin = person("1005_1", "erin", "Erin Eddy");
  std::shared_ptr<QZUser> frank = person("1006_1", "frank", "Frank Fox");

 private:
  std::size_t seen_ = 0;
};

}  // namespace

TEST_F(GroupOperationsTest, EachOperationSendsItsCommandAndControlMessageInItsOrder) {
  struct Row {
    const char* name;
    std::function<void()> run;
    Lines sent;
  };
  // The rows run one after another on one fixture. Adding sends each member's AUIX before that
  // member's ADD message. Removing sends each DEL message before its REMX. The create row passes a
  // blank name as it is. Its LSV and LIM follow NEV in the same row, so they are expected to be
  // sent before transcript returns.
  const std::vector<Row> rows = {
      {"adding three members interleaves AUIX and ADD",
       [&] { operations.addMembers("502", std::string("Release team"), {alice, bob, erin}); },
       {"AUIX 1001 4 502", "MSG Kvx_GroupDis:502 14 ADD:alice:Alice Archer", "AUIX 1002 4 502",
        "MSG Kvx_GroupDis:502 14 ADD:bob:Bob Baker", "AUIX 1005 4 502", "MSG Kvx_GroupDis:502 14 ADD:erin:Erin Eddy"}},
      {"removing three members interleaves DEL and REMX, the message first",
       [&] { operations.removeMembers("501", std::string("Lunch club"), {alice, bob, carol}); },
       {"MSG Kvx_GroupDis:501 14 DEL:1001;alice:Alice Archer", "REMX 1001 4 501",
        "MSG Kvx_GroupDis:501 14 DEL:1002;bob:Bob Baker", "REMX 1002 4 501",
        "MSG Kvx_GroupDis:501 14 DEL:1003;carol:Carol Cole", "REMX 1003 4 501"}},
      {"a transfer sends UGO, then TRA with its trailing colon",
       [&] { operations.transfer("502", std::string("Release team"), *frank); },
       {"UGO 502 1006", "MSG Kvx_GroupDis:502 14 TRA:1006;frank;Frank Fox:"}},
      {"dissolving sends DEG before DEV",
       [&] { operations.dissolve("502", std::string("Release team")); },
       {"MSG Kvx_GroupDis:502 14 DEG:Group", "DEV 502"}},
      {"creating sends NEV alone (the roster views follow its reply)",
       [&] { operations.create("  "); },
       {"NEV 8   ", "LSV", "LIM 4 7"}},
      {"listing", [&] { operations.listGroups(); operations.listMembers("501"); }, {"LGV", "LIM 4 501"}},
  };
  // SCOPED_TRACE names the failing row; each row's transcript holds only its own traffic because
  // of the cursor in transcript().
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    row.run();
    EXPECT_EQ(transcript(), row.sent);
  }
  // The control messages went out as group-control chat messages, never
  // filed as conversations, none failed.
  EXPECT_TRUE(conversations.conversationDict().empty());
  EXPECT_TRUE(failures->failed.empty());
}

// Removing and transferring a user typed "77_1" must send "77" and leave the user's own userID
// unchanged.
TEST_F(GroupOperationsTest, AMemberIsNamedByTheIDPartAndKeepsItsTypedID) {
  auto li = person("77_1", "li", "Li Ming");
  operations.removeMembers("900", std::string("Nine"), {li});
  EXPECT_EQ(transcript(), (Lines{"MSG Kvx_GroupDis:900 14 DEL:77;li:Li Ming", "REMX 77 4 900"}));
  // back() is the REMX, the last thing received; the message is the entry just before it, matching
  // the transcript's DEL-then-REMX order.
  const auto& remx = server.received().back();
  EXPECT_EQ(remx.GetProp("platform"), "4");
  EXPECT_EQ(remx.GetProp("Name"), "Li Ming");
  EXPECT_EQ(remx.GetProp("LoginName"), "li");
  const auto& msg = server.received()[server.received().size() - 2];
  EXPECT_EQ(msg.GetProp("talkid"), "korvex.local_900_900");
  EXPECT_EQ(msg.GetProp("subject"), "Nine");
  EXPECT_EQ(msg.GetProp("sendername"), "Me");
  EXPECT_EQ(li->userID, "77_1");

  operations.transfer("900", std::string("Nine"), *li);
  EXPECT_EQ(transcript(), (Lines{"UGO 900 77", "MSG Kvx_GroupDis:900 14 TRA:77;li;Li Ming:"}));
  EXPECT_EQ(li->userID, "77_1");
}

// failNext makes the responder refuse the next command of that verb with code 403. The expected
// transcript shows each operation's control message still sent, after UGO for the transfer and
// before DEV for the dissolve.
TEST_F(GroupOperationsTest, RefusedCommandsStillSendTheirControlMessages) {
  responder.failNext("UGO", "403");
  responder.failNext("DEV", "403");
  operations.transfer("501", std::string("Lunch club"), *bob);
  operations.dissolve("501", std::string("Lunch club"));
  EXPECT_EQ(transcript(), (Lines{"UGO 501 1002", "MSG Kvx_GroupDis:501 14 TRA:1002;bob;Bob Baker:",
                                 "MSG Kvx_GroupDis:501 14 DEG:Group", "DEV 501"}));
  // The failures are told; the group still exists on the server.
  EXPECT_EQ(postedSinceLast(), (Lines{"DirectoryOperationFailed UGO/403/501", "DirectoryOperationFailed DEV/403/501"}));
  EXPECT_TRUE(responder.fixture().group("501"));
}

// In the reconnecting state, nothing reaches the server. Both control messages fail to the
// delegate in the order they were issued, marked failed and of the group-control send type. Each
// dropped command is reported with "-" in place of a server code.
TEST_F(GroupOperationsTest, OfflineTheControlMessageFailsAndTheQueueDropsTheCommand) {
  app.setUserStatus(core::UserStatusReconnecting);
  operations.dissolve("501", std::string("Lunch club"));
  operations.addMembers("501", std::string("Lunch club"), {frank});
  // One simulated second passes, so that any send still pending would show up in the transcript.
  world.loop.runFor(platform::seconds(1));
  EXPECT_EQ(transcript(), Lines{});
  ASSERT_EQ(failures->failed.size(), 2u);
  EXPECT_EQ(failures->failed[0]->content, "DEG:Group");
  EXPECT_EQ(failures->failed[1]->content, "ADD:frank:Frank Fox");
  for (const auto& m : failures->failed) {
    EXPECT_EQ(m->status, data::MsgStatusFailed);
    EXPECT_EQ(m->msgSendType, data::MsgSendTypeGroupControl);
  }
  EXPECT_EQ(postedSinceLast(), (Lines{"DirectoryOperationFailed DEV/-/501", "DirectoryOperationFailed AUIX/-/501"}));
  EXPECT_TRUE(responder.fixture().group("501"));
}

// Each row is a content and what the two readers return for it. The account of a DEL is cut at its
// first ";", so "77;a;b:Name" gives "a;b". A REG name is taken after the last ":" and
// percent-decoded. The kind must open the content: "xADD" and "hello REG:x" give nothing. A bare
// kind with no ":" gives nullopt, while "ADD:" and "REG:" give an empty string.
TEST(GroupControlReaders, AccountsAndNamesAreReadAsEveryObserverReadsThem) {
  struct Row {
    const char* content;
    std::optional<std::string> account, newName;
  };
  const std::vector<Row> rows = {
      {"ADD:li:Li Ming", "li", std::nullopt},
      {"ADD:li", "li", std::nullopt},
      {"ADD:li:Li REG Ming", "li", std::nullopt},
      {"ADD:", "", std::nullopt},
      {"ADD", std::nullopt, std::nullopt},
      {"DEL:77;li:Li Ming", "li", std::nullopt},
      {"DEL:li:Li Ming", "li", std::nullopt},
      {"DEL:77;a;b:Name", "a;b", std::nullopt},
      {"DEL:77;:Li", "", std::nullopt},
      {"REG:New%20team", std::nullopt, "New team"},
      {"REG:a:b:Last%20one", std::nullopt, "Last one"},
      {"REG:", std::nullopt, ""},
      {"REG", std::nullopt, std::nullopt},
      {"TRA:77;li;Li Ming:", std::nullopt, std::nullopt},
      {"DEG:Group", std::nullopt, std::nullopt},
      {"xADD:li:Li", std::nullopt, std::nullopt},
      {"hello REG:x", std::nullopt, std::nullopt},
      {"", std::nullopt, std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.content);
    EXPECT_EQ(data::GroupControlMessage::affectedAccountOf(row.content), row.account);
    EXPECT_EQ(data::GroupControlMessage::newNameOf(row.content), row.newName);
  }
}

// ownsGroup compares the whole userID, so "1001_1" does not match "1001"; an absent owner or an
// empty user never owns. namesOwnAccount needs an exact account ("lin" is not "li") and is false
// for a transfer. idPart drops the "_1" suffix and leaves a plain ID as it is.
TEST(GroupControlReaders, OwnUserTests) {
  QZUser me;
  me.userID = "1001";
  me.userAccount = "li";
  EXPECT_TRUE(GroupOperations::ownsGroup(std::string("1001"), me));
  EXPECT_FALSE(GroupOperations::ownsGroup(std::string("1001_1"), me));
  EXPECT_FALSE(GroupOperations::ownsGroup(std::nullopt, me));
  EXPECT_FALSE(GroupOperations::ownsGroup(std::string("1001"), QZUser{}));
  EXPECT_TRUE(GroupOperations::namesOwnAccount("DEL:77;li:Li Ming", me));
  EXPECT_TRUE(GroupOperations::namesOwnAccount("DEL:li:Li Ming", me));
  EXPECT_FALSE(GroupOperations::namesOwnAccount("DEL:77;lin:Li Ming", me));
  EXPECT_FALSE(GroupOperations::namesOwnAccount("TRA:77;li;Li Ming:", me));
  QZUser typed;
  typed.userID = "77_1";
  EXPECT_EQ(GroupOperations::idPart(typed), "77");
  typed.userID = "77";
  EXPECT_EQ(GroupOperations::idPart(typed), "77");
  EXPECT_EQ(GroupOperations::idPart(QZUser{}), "");
}

// The responder records each control message it hands on, with one entry per member of the group
// at that moment.
TEST_F(GroupOperationsTest, TheFakeServerHandsControlMessagesToTheGroupsMembers) {
  operations.dissolve("501", std::string("Lunch club"));
  operations.addMembers("502", std::string("Release team"), {frank});
  transcript();
  std::vector<std::string> delivered;
  for (const auto& d : responder.controlDeliveries()) delivered.push_back(d.recipient + " " + d.groupID + " " + d.content);
  // 502 holds frank already: he hears of his own addition like the others.
  EXPECT_EQ(delivered, (Lines{"alice 501 DEG:Group", "bob 501 DEG:Group", "carol 501 DEG:Group",
                              "dave 502 ADD:frank:Frank Fox", "frank 502 ADD:frank:Frank Fox"}));
}
