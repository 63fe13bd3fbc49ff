#include <gtest/gtest.h>

#include "ConversationFixture.h"
#include "data/LoginReply.h"
#include "data/TemporaryGroupKey.h"
#include "data/UnreadRecount.h"
#include "support/TempDir.h"

using namespace convtest;
using data::Message;

namespace {

// An empty cell or "-" is an empty list.
std::vector<std::string> splitCell(const std::string& text, const std::string& separator) {
  return text.empty() || text == "-" ? std::vector<std::string>{} : splitAt(text, separator);
}

std::string joinCells(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : separator) + p;
  return out.empty() ? "-" : out;
}

std::string bodyOf(const std::string& spec) {
  if (spec.starts_with("text:")) return peer::PeerMessage::vkfText(spec.substr(5));
  if (spec.starts_with("file:")) {
    auto f = splitCell(spec.substr(5), ":");
    return peer::PeerMessage::vkfFile(f.at(0), f.at(1), f.at(2), f.at(3));
  }
  if (spec.starts_with("raw:")) return spec.substr(4);
  ADD_FAILURE() << "unknown body " << spec;
  return {};
}

}  // namespace

class ConversationReceive : public ConversationFixture {};

TEST_F(ConversationReceive, EachWireTypeAsTheTableSays) {
  auto rows = testsupport::readTable("conversation_receive.tsv");
  ASSERT_FALSE(rows.empty());
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 16u) << r[0];
    SCOPED_TRACE(r[0]);
    // A fresh client state per row, on the same connection.
    manager.clean();
    for (const auto& c : store.getAllConversations()) manager.removeConversationByID(c->conversationID);
    delegate->received.clear();
    delegate->sendReceipts = true;
    posted.clear();
    localNotices.clear();
    sounds.played.clear();
    sounds.vibrations = 0;
    std::size_t sentBefore = server.received().size();

    peer::PeerMessage m;
    // Each row its own message: the IDs of a deleted chat's messages are
    // remembered, and a delivery of one of them again is dropped.
    m.id = "ROW-" + std::to_string(&r - rows.data());
    m.wireType = r[1];
    m.sender = r[2];
    m.senderName = r[3];
    m.talkid = r[4];
    m.receiveUsers = r[5];
    m.body = bodyOf(r[6]);
    for (const auto& pair : splitCell(r[7], ";")) {
      auto eq = pair.find('=');
      m.extra[pair.substr(0, eq)] = pair.substr(eq + 1);
    }
    m.ack = r[8];
    receive(m);

    std::vector<std::string> conversations;
    for (const auto& [id, c] : manager.conversationDict()) {
      conversations.push_back(id + "|" + c->conversationName.value_or("<none>") + "|" +
                              std::to_string(c->conversationType) + "|" + std::to_string(c->unreadMsgCount) + "|" +
                              std::to_string(storedMessages(id)));
      auto stored = store.getConversationWithID(id);
      ASSERT_TRUE(stored) << id;
      EXPECT_EQ(stored->unreadMsgCount, c->unreadMsgCount) << id;
    }
    EXPECT_EQ(joinCells(conversations, " ; "), r[9]);

    if (r[10] == "-") {
      EXPECT_TRUE(delegate->received.empty());
    } else {
      ASSERT_FALSE(delegate->received.empty());
      const Message& got = *delegate->received.back();
      EXPECT_EQ(std::to_string(got.direction) + "|" + std::to_string(got.status) + "|" + std::to_string(got.msgType),
                r[10]);
      EXPECT_TRUE(got.dateTime);
      EXPECT_EQ(got.msgSendType, 0u);
    }
    EXPECT_EQ(joinCells(postedNames(), ","), r[11]);
    EXPECT_EQ(std::to_string(delegate->received.size()), r[12]);

    std::vector<std::string> alerts;
    if (!localNotices.empty()) alerts.push_back("local");
    if (!sounds.played.empty()) alerts.push_back("sound");
    if (sounds.vibrations) alerts.push_back("vibrate");
    EXPECT_EQ(joinCells(alerts, ","), r[13]);
    EXPECT_EQ(joinCells(clientVerbs(sentBefore), ","), r[14]);

    std::vector<std::string> transfers;
    for (const auto& [guid, message] : manager.msgDict()) transfers.push_back(guid);
    EXPECT_EQ(joinCells(transfers, ","), r[15]);
  }
}

TEST_F(ConversationReceive, RequestsCarryTheNoticeValues) {
  peer::PeerMessage m;
  m.id = "M42";
  m.dataPath = "/d/42";
  m.ack = "ACK-42";
  m.body = peer::PeerMessage::vkfText("hello");
  receive(m);
  const auto& got = server.received();
  ASSERT_GE(got.size(), 2u);
  EXPECT_EQ(got[0].cmdName, "RCM");
  EXPECT_EQ(got[0].GetArg(1), "M42");
  EXPECT_EQ(got[0].GetProp("datapath"), "/d/42");
  EXPECT_EQ(got[0].GetProp("platform"), "4");
  EXPECT_EQ(got[1].cmdName, "ACK");
  EXPECT_EQ(got[1].GetArg(1), "ACK-42");
  EXPECT_EQ(got[1].GetProp("platform"), "4");
  // The stored row carries the server's ID and the received time.
  auto stored = store.getMessagesWithId(std::string("bob"));
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->messageID, "M42");
  EXPECT_EQ(stored[0]->content, "hello");
}

TEST_F(ConversationReceive, SecondMessageRaisesTheCountInMemoryAndStore) {
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("one");
  receive(m);
  m.id = "M2";
  m.body = peer::PeerMessage::vkfText("two");
  receive(m);
  auto c = manager.conversationWithCustomerGID(std::string("bob"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->unreadMsgCount, 2);
  EXPECT_EQ(c->messages.size(), 2u);
  EXPECT_EQ(store.getConversationWithID(std::string("bob"))->unreadMsgCount, 2);
  EXPECT_EQ(storedMessages("bob"), 2);
  EXPECT_EQ(manager.unreadMessageCount(), 2);
  // The notice names the conversation that took the message (the list redraws only its row).
  std::vector<std::string> filedUnder;
  for (const auto& [name, object] : posted)
    if (name == "kNewIMNotification") filedUnder.push_back(std::any_cast<std::string>(object));
  EXPECT_EQ(filedUnder, (std::vector<std::string>{"bob", "bob"}));
}

TEST_F(ConversationReceive, AConversationOnlyInTheStoreIsHeldAgainWhenAMessageArrives) {
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("one");
  receive(m);
  manager.clean();
  m.id = "M2";
  receive(m);
  // Memory and store agree: the stored conversation is held with its page.
  auto c = manager.conversationWithCustomerGID(std::string("bob"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->unreadMsgCount, 2);
  ASSERT_EQ(c->messages.size(), 2u);
  EXPECT_EQ(c->messages[0]->messageID, "M1");
  EXPECT_EQ(c->messages[1]->messageID, "M2");
  EXPECT_EQ(store.getConversationWithID(std::string("bob"))->unreadMsgCount, 2);
  EXPECT_EQ(storedMessages("bob"), 2);
}

TEST_F(ConversationReceive, LoadingHoldsStoredConversationsAndKeepsTheRecordsAlreadyHeld) {
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("one");
  receive(m);
  m.id = "C1";
  m.sender = "carol";
  receive(m);
  auto heldBob = manager.conversationWithCustomerGID(std::string("bob"));
  manager.clean();
  manager.loadAllConversation();
  auto bob = manager.conversationWithCustomerGID(std::string("bob"));
  ASSERT_TRUE(bob);
  EXPECT_NE(bob, heldBob);
  EXPECT_EQ(bob->unreadMsgCount, 1);
  EXPECT_EQ(bob->messages.size(), 1u);
  EXPECT_EQ(manager.unreadMessageCount(), 2);
  // A second load (the list shown again) replaces nothing a screen holds.
  manager.loadAllConversation();
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob")), bob);
  EXPECT_EQ(manager.conversationDict().size(), 2u);
  // One stored by another path since is taken in by the next load, the others kept.
  data::Conversation dave;
  dave.conversationID = "dave";
  dave.unreadMsgCount = 4;
  ASSERT_TRUE(store.addConversation(dave));
  manager.loadAllConversation();
  EXPECT_EQ(manager.conversationDict().size(), 3u);
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob")), bob);
  EXPECT_EQ(manager.unreadMessageCount(), 6);
  EXPECT_EQ(data::UnreadRecount::unreadMessageCount(store.getAllUnreadMsgCounts()), 6);
}

TEST_F(ConversationReceive, AMessageWithoutAValidServerTimeIsDatedWhenItArrives) {
  for (const char* sendDate : {"", "2026-13-45 99:99:99", "yesterday"}) {
    SCOPED_TRACE(sendDate);
    const data::Date before = platform::nowUnix();
    peer::PeerMessage m;
    m.id = std::string("U-") + sendDate;
    m.sendDate = sendDate;
    m.body = peer::PeerMessage::vkfText("undated");
    receive(m);
    auto c = manager.conversationWithCustomerGID(std::string("bob"));
    ASSERT_TRUE(c);
    const auto& got = c->messages.back();
    ASSERT_TRUE(got->dateTime);
    EXPECT_GE(*got->dateTime, before);
    EXPECT_LE(*got->dateTime, platform::nowUnix());
    EXPECT_EQ(c->lastMsgDateTime, got->dateTime);
  }
  // Stored with that time, so paging back from the newest reaches every one.
  auto newest = store.getMessagesWithId(std::string("bob"));
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_EQ(store.getMessagesWithIdWithLastMessageID(std::string("bob"), newest[2]->messageID).size(), 2u);
}

TEST_F(ConversationReceive, ANewConversationAndItsFirstMessageAreStoredTogetherOrNotAtAll) {
  // The message's row cannot be written: nothing of the new conversation may stay.
  store.read([](data::SqliteDatabase& db) {
    ASSERT_TRUE(db.execute("CREATE TEMP TRIGGER refuse_messages BEFORE INSERT ON Message "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
  });
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("one");
  receive(m);
  EXPECT_FALSE(store.getConversationWithID(std::string("bob")));
  EXPECT_EQ(storedMessages("bob"), 0);
  store.read([](data::SqliteDatabase& db) { ASSERT_TRUE(db.execute("DROP TRIGGER refuse_messages")); });
  // Written whole once the store takes it: the conversation with its message and count.
  manager.clean();
  m.id = "M2";
  receive(m);
  auto stored = store.getConversationWithID(std::string("bob"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->unreadMsgCount, 1);
  EXPECT_EQ(storedMessages("bob"), 1);
}

TEST_F(ConversationReceive, TheOwnAccountIsRecognisedWhateverTheCaseOfItsLetters) {
  // The login gives the own account in lower case by Unicode's rules.
  data::LoginReply login;
  login.account = "ÄLICE";
  myUser.applyLoginReply(login);
  ASSERT_EQ(myUser.myUserInfo()->userAccount, "älice");
  // The own message to bob, sent from another device, arrives with the account as the server writes it.
  peer::PeerMessage m;
  m.sender = "ÄLICE";
  m.receiveUsers = "bob;Bob";
  m.body = peer::PeerMessage::vkfText("sent elsewhere");
  receive(m);
  auto c = manager.conversationWithCustomerGID(std::string("bob"));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->messages.back()->isMoreDevieceMsg);
  EXPECT_EQ(c->messages.back()->direction, data::MsgDirectionOut);
  EXPECT_EQ(c->unreadMsgCount, 0);
  EXPECT_FALSE(manager.conversationWithCustomerGID(std::string("älice")));
}

// The server may name the sender with its domain: an own copy from
// "me@korvex.local" is the own message to its peer, not a chat with oneself;
// so is each copy of an own message to several.
TEST_F(ConversationReceive, AnOwnCopyWhoseSenderCarriesItsDomainIsTheOwnMessage) {
  peer::PeerMessage m;
  m.id = "M-DOM";
  m.sender = "Me@korvex.local";
  m.receiveUsers = "bob;Bob";
  m.body = peer::PeerMessage::vkfText("sent elsewhere");
  receive(m);
  peer::PeerMessage several = m;
  several.id = "M-DOM-2";
  several.wireType = "1";
  several.receiveUsers = "bob;Bob|carol;Carol";
  receive(several);
  for (const char* peer : {"bob", "carol"}) {
    auto c = manager.conversationWithCustomerGID(std::string(peer));
    ASSERT_TRUE(c) << peer;
    EXPECT_TRUE(c->messages.back()->isMoreDevieceMsg) << peer;
    EXPECT_EQ(c->messages.back()->direction, data::MsgDirectionOut) << peer;
    EXPECT_EQ(c->unreadMsgCount, 0) << peer;
  }
  EXPECT_EQ(storedMessages("bob"), 2);
  EXPECT_FALSE(manager.conversationWithCustomerGID(std::string("me")));
  EXPECT_FALSE(store.getConversationWithID(std::string("me")));
  EXPECT_TRUE(localNotices.empty());
}

// The other device writes the peer as it was typed: "Bob", "bob" and "BÖB"
// name one account each, one conversation each, whatever the copy.
TEST_F(ConversationReceive, CopiesToAPeerWrittenInAnyCaseLandInThePeersConversation) {
  struct Copy {
    const char* id;
    const char* wireType;
    const char* receivers;
  };
  for (const Copy& copy : {Copy{"M-1", "0", "Bob;Bob"}, Copy{"M-2", "0", "bob;Bob"},
                           Copy{"M-3", "1", "BOB;Bob|BÖB;Böb"}, Copy{"M-4", "0", "böb;Böb"}}) {
    peer::PeerMessage m;
    m.id = copy.id;
    m.wireType = copy.wireType;
    m.sender = "me";
    m.senderName = "Me";
    m.receiveUsers = copy.receivers;
    m.body = peer::PeerMessage::vkfText(copy.id);
    receive(m);
  }
  peer::PeerMessage reply;
  reply.id = "M-5";
  reply.sender = "BOB";
  reply.body = peer::PeerMessage::vkfText("and mine");
  receive(reply);

  std::vector<std::string> ids;
  for (const auto& [id, conversation] : manager.conversationDict()) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<std::string>{"bob", "böb"}));
  EXPECT_EQ(storedMessages("bob"), 4);
  EXPECT_EQ(storedMessages("böb"), 2);
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 1);
  for (const auto& m : store.getRecordMessagesWithId(std::string("bob"))) {
    EXPECT_EQ(m->destinationID, "bob");
    EXPECT_EQ(m->sendID, "bob");
  }
}

TEST_F(ConversationReceive, TemporaryGroupKeyComparesTheSetsOfAccounts) {
  using data::TemporaryGroupKey;
  const std::string held = TemporaryGroupKey::ofTalkID("alice;bob;me");
  auto first = std::make_shared<Message>();
  first->dateTime = 1;
  ASSERT_TRUE(manager.addMessage(first, held, std::string("Alice,Bob"), 2));
  EXPECT_EQ(manager.isFindtheConverasationID("me;Me|alice;Alice|bob;Bob"), held);
  // Same length and made of the same letters, but other members.
  EXPECT_EQ(manager.isFindtheConverasationID("me;Me|alice;Alice|bo;Bo"), TemporaryGroupKey::ofTalkID("me;alice;bo"));
  EXPECT_EQ(manager.isFindtheConverasationID("me;Me|alicebob;X"), TemporaryGroupKey::ofTalkID("me;alicebob"));

  // Without a talk ID the message is filed under the held group of the same
  // members, and its replies go to the members it names.
  peer::PeerMessage m;
  m.id = "T-1";
  m.wireType = "8";
  m.receiveUsers = "bob;Bob|me;Me|alice;Alice";
  m.body = peer::PeerMessage::vkfText("hi all");
  receive(m);
  EXPECT_EQ(manager.conversationDict().size(), 1u);
  const auto group = manager.conversationWithCustomerGID(held);
  ASSERT_EQ(group->messages.size(), 2u);
  EXPECT_EQ(group->messages.back()->receiver, "bob;me;alice");

  // A person's chat is no temporary group, whatever its key: the group of
  // that one account has a chat of its own.
  peer::PeerMessage bob;
  bob.id = "B-1";
  bob.body = peer::PeerMessage::vkfText("just me");
  receive(bob);
  EXPECT_EQ(manager.isFindtheConverasationID("bob"), TemporaryGroupKey::ofTalkID("bob"));
  // And a message is filed only under a key of its kind.
  auto stray = std::make_shared<Message>();
  stray->messageID = "X-1";
  EXPECT_FALSE(manager.addMessage(stray, std::string("bob"), std::string("Bob"), 2));
  EXPECT_FALSE(manager.addMessage(stray, held, std::string("Bob"), 0));
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->messages.size(), 1u);
  EXPECT_EQ(group->messages.size(), 2u);
}

TEST_F(ConversationReceive, OwnAddressInTheReplyGivesNoAlertWhateverItsCase) {
  app.setUserAccount("Me");
  peer::PeerMessage m;
  m.sender = "ME";
  m.receiveUsers = "bob;Bob";
  m.body = peer::PeerMessage::vkfText("from my phone");
  receive(m);
  EXPECT_TRUE(localNotices.empty());
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(sounds.vibrations, 0);
}

TEST_F(ConversationReceive, AlertsFollowTheUserSettings) {
  auto quiet = std::make_shared<data::UserConfig>();
  quiet->beepOnNewMsg = false;
  myUser.setUserConfig(quiet);
  peer::PeerMessage m;
  m.body = peer::PeerMessage::vkfText("psst");
  receive(m);
  EXPECT_EQ(localNotices, (std::vector<std::string>{"Received a new message"}));
  EXPECT_TRUE(sounds.played.empty());
  EXPECT_EQ(sounds.vibrations, 1);
}

TEST_F(ConversationReceive, ConsoleAnnouncementIsKeptAndStored) {
  peer::PeerMessage m;
  m.id = "C9";
  m.wireType = "3";
  m.sender = "Admin";
  m.senderName = "Administrator";
  m.body = "Maintenance tonight";
  m.attachment = "a.doc/10|b.txt/20|broken|";
  receive(m);
  ASSERT_EQ(manager.annDict().count("C9"), 1u);
  const auto& ann = *manager.annDict().at("C9");
  EXPECT_EQ(ann.subject, "控制台公告");
  EXPECT_EQ(ann.createName, "Administrator");
  EXPECT_EQ(ann.createAccount, "admin");
  EXPECT_EQ(ann.annType, data::AnnTypeConsole);
  EXPECT_EQ(ann.content, "Maintenance tonight");
  EXPECT_EQ(ann.attachInfo, "a.doc/10|b.txt/20|broken|");
  // The same reader as the announcement screen's: an item without "/" is all name, of no size.
  ASSERT_EQ(ann.attachments.size(), 3u);
  EXPECT_EQ(ann.attachments[1]->attachmentName, "b.txt");
  EXPECT_EQ(ann.attachments[1]->attachmentSize, "20");
  EXPECT_EQ(ann.attachments[2]->attachmentName, "broken");
  EXPECT_EQ(ann.attachments[2]->attachmentSize, "");
  auto stored = store.loadAllAnnouncement();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->annType, data::AnnTypeConsole);
  EXPECT_TRUE(manager.conversationDict().empty());
}

TEST_F(ConversationReceive, ReplyWithoutMessageIDIsDropped) {
  server.sendNow("RCM\nsender:bob\nmsgtype:0\n\n");
  server.sendNow("RCM \nsender:bob\nmsgtype:0\n\n");
  settle();
  EXPECT_TRUE(manager.conversationDict().empty());
  EXPECT_TRUE(posted.empty());
}

TEST_F(ConversationReceive, ShortOrOtherNoticesAreLeftAlone) {
  server.sendNow("NTE NMSG M1 bob\nack:A\n\n");
  server.sendNow("NTE NUSS bob 2 x\n\n");
  settle();
  EXPECT_TRUE(server.received().empty());
}

TEST_F(ConversationReceive, LogoutNoticePostsLogout) {
  center.signOut();
  settle();
  EXPECT_EQ(postedNames(), (std::vector<std::string>{"NotificationLoginOut"}));
}
