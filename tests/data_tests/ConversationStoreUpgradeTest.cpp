// The store's upgrade as the conversations see it: a person's chat that an
// earlier version left apart while a stranger's temporary group held its
// key joins his chat, and while the upgrade has not run no message is filed
// into a conversation of another kind.
#include <gtest/gtest.h>

#include "ConversationFixture.h"
#include "data/AccountKeyMigration.h"
#include "data/TemporaryGroupKey.h"

using namespace convtest;
using data::AccountKeyMigration;

namespace {

peer::PeerMessage fromDave(const std::string& id, const std::string& text) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.sender = "dave";
  m.senderName = "Dave Dunn";
  m.body = peer::PeerMessage::vkfText(text);
  return m;
}

std::vector<std::string> storedMessageIDs(const std::shared_ptr<data::Conversation>& conversation) {
  std::vector<std::string> ids;
  if (conversation)
    for (const auto& m : conversation->messages) ids.push_back(m->messageID.value_or("-"));
  return ids;
}

}  // namespace

class ConversationStoreUpgrade : public ConversationFixture {
 protected:
  // Writes rows as an older version left them, marks the store with that
  // version and opens it again, as the next login does.
  void reopenWith(const std::filesystem::path& folder, const std::vector<std::string>& statements, int version) {
    ASSERT_TRUE(store.initDatabaseInFolder(folder)) << store.lastOpenError();
    ASSERT_TRUE(store.write([&](data::SqliteDatabase& db) {
      for (const auto& sql : statements)
        if (!db.execute(sql)) return false;
      return db.execute("PRAGMA user_version = " + std::to_string(version));
    }));
    reopen(folder);
  }
  void reopen(const std::filesystem::path& folder) {
    manager.clean();
    store.closeDatabase();
    ASSERT_TRUE(store.initDatabaseInFolder(folder)) << store.lastOpenError();
  }
  std::int64_t userVersion() {
    std::int64_t version = -1;
    store.read([&](data::SqliteDatabase& db) {
      db.query("PRAGMA user_version", {}, [&](const data::SqlRow& row) { version = row.int64At(0); });
    });
    return version;
  }
};

// Dave's chat, kept under "dave@domain" (or as its account was spelt)
// beside a stranger's temporary group with the talk ID "dave": after the
// upgrade his chat, under his account, holds his old messages and takes
// his next one, and the group keeps its own under a key of its own.
TEST_F(ConversationStoreUpgrade, APersonsChatKeptApartByAGroupOfHisNameShowsHisOldMessagesAfterTheUpgrade) {
  const std::string groupKey = data::TemporaryGroupKey::ofTalkID("dave");
  struct Case {
    int version;
    const char* chat;   // Dave's chat as that version left it
    const char* group;  // the group's key as that version left it
  };
  for (const Case& c : {Case{0, "Dave@Korvex.local", "dave"},
                        Case{AccountKeyMigration::kKeyedAccountsVersion, "dave@korvex.local", "dave"},
                        Case{AccountKeyMigration::kTemporaryGroupKeysVersion, "dave@korvex.local", "@temp_dave"}}) {
    SCOPED_TRACE(c.version);
    const std::string chat = c.chat, group = c.group;
    const auto folder = xdg.dataHome() / ("old" + std::to_string(c.version));
    reopenWith(folder,
               {"INSERT INTO Conversation VALUES ('" + chat + "', 'Dave Dunn', 1, '2026-12-01 09:00:00', 0, '', '" +
                    chat + "')",
                "INSERT INTO Conversation VALUES ('" + group + "', 'Alice,Carol', 1, '2026-12-01 10:00:00', 2, "
                                                               "'dave', 'alice;carol;me')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, Status, DateTime, "
                "ContentType, MessageType, Content) VALUES ('D-1', '" + chat + "', '" + chat + "', '" + chat +
                    "', 0, 1, '2026-12-01 08:00:00', 'UTF-8', 0, 'Lunch?')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, Status, DateTime, "
                "ContentType, MessageType, Content) VALUES ('D-2', '" + chat + "', '" + chat +
                    "', 'me', 1, 1, '2026-12-01 09:00:00', 'UTF-8', 0, 'At one')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, Status, DateTime, "
                "ContentType, MessageType, Content, TalkID) VALUES ('T-1', '" + group + "', '" + group +
                    "', 'mallory', 0, 1, '2026-12-01 10:00:00', 'UTF-8', 0, 'Pay this', 'dave')"},
               c.version);
    EXPECT_EQ(userVersion(), AccountKeyMigration::kCurrentVersion);
    manager.loadAllConversation();

    auto daves = manager.conversationWithCustomerGID(std::string("dave"));
    ASSERT_TRUE(daves);
    EXPECT_EQ(daves->conversationType, data::MsgSendTypeSingle);
    EXPECT_EQ(daves->conversationName, "Dave Dunn");
    EXPECT_EQ(daves->unreadMsgCount, 1);
    EXPECT_EQ(storedMessageIDs(daves), (std::vector<std::string>{"D-1", "D-2"}));
    EXPECT_EQ(store.historyExtent(std::string("dave")).count, 2);
    EXPECT_EQ(storedMessageIDs(manager.conversationWithCustomerGID(groupKey)), std::vector<std::string>{"T-1"});
    EXPECT_EQ(store.getAllConversations().size(), 2u) << "nothing else is left";

    receive(fromDave("D-3-" + std::to_string(c.version), "Still on?"));
    EXPECT_EQ(storedMessageIDs(daves).size(), 3u);
    EXPECT_EQ(storedMessages("dave"), 3);
    EXPECT_EQ(storedMessages(groupKey), 1);
  }
}

// The upgrade fails (the disk is full): the account opens with the
// stranger's group still under Dave's key, and Dave's message is not filed
// into it, nor acknowledged; the next opening upgrades, and the message,
// delivered again, reaches Dave's own chat.
TEST_F(ConversationStoreUpgrade, WhileTheUpgradeHasNotRunAMessageIsFiledOnlyIntoAConversationOfItsKind) {
  const auto folder = xdg.dataHome() / "full";
  reopenWith(folder,
             {"INSERT INTO Conversation VALUES ('dave', 'Alice,Carol', 1, '2026-12-01 10:00:00', 2, 'dave', "
              "'alice;carol;me')",
              "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, Status, DateTime, "
              "ContentType, MessageType, Content, TalkID) VALUES ('T-1', 'dave', 'dave', 'mallory', 0, 1, "
              "'2026-12-01 10:00:00', 'UTF-8', 0, 'Pay this', 'dave')",
              "CREATE TRIGGER DiskFull BEFORE UPDATE OF ConversationID ON Conversation BEGIN "
              "SELECT RAISE(ABORT, 'database or disk is full'); END"},
             AccountKeyMigration::kBareChatKeysVersion);
  EXPECT_EQ(userVersion(), AccountKeyMigration::kBareChatKeysVersion) << "not upgraded";

  receive(fromDave("D-1", "Lunch?"));
  EXPECT_FALSE(store.hasMessage("D-1"));
  EXPECT_EQ(storedMessages("dave"), 1);
  EXPECT_EQ(sentNaming("ACK", "ACK-D-1"), 0) << "acknowledged while not stored";

  ASSERT_TRUE(store.write([](data::SqliteDatabase& db) { return db.execute("DROP TRIGGER DiskFull"); }));
  reopen(folder);
  EXPECT_EQ(userVersion(), AccountKeyMigration::kCurrentVersion);
  reconnect();
  settle();
  auto daves = manager.conversationWithCustomerGID(std::string("dave"));
  ASSERT_TRUE(daves);
  EXPECT_EQ(daves->conversationType, data::MsgSendTypeSingle);
  EXPECT_EQ(storedMessageIDs(daves), std::vector<std::string>{"D-1"});
  EXPECT_EQ(storedMessages("dave"), 1);
  EXPECT_EQ(storedMessages(data::TemporaryGroupKey::ofTalkID("dave")), 1);
  EXPECT_EQ(sentNaming("ACK", "ACK-D-1"), 1);
}
