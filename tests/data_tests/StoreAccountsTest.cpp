/*
 * Checks how the store picks and opens one database file per account, and how opening rewrites
 * rows an older client wrote so they sit under account keys. StoreAccountsTest pairs the fixture's
 * dao with an ArchiveManager that is registered as the shared instance for as long as the fixture
 * lives. The tests expect databasePath to equal fileOf(account). accountsInFile reads a file back
 * through a SQLite connection of its own, so the check never goes through the dao.
 * StoreAccountKeysTest writes old rows, resets user_version, closes the store and reopens it so
 * the migration runs, then compares columns read through the dao.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/AccountKeyMigration.h"
#include "data/ArchiveManager.h"
#include "data/MyUserManager.h"
#include "data/TemporaryGroupKey.h"
#include "data_tests/StoreFixture.h"
#include "support/FileModes.h"

namespace {

using namespace data;

// Builds a minimal user row with only the account and a display name derived from it, which is
// enough for the User table and for the account-list checks.
std::shared_ptr<QZUser> user(const std::string& account) {
  auto u = std::make_shared<QZUser>();
  u->userAccount = account;
  u->userName = "User " + account;
  return u;
}

// The accounts stored in a file, read with a connection of its own.
std::vector<std::string> accountsInFile(const std::filesystem::path& file) {
  std::vector<std::string> accounts;
  // The file is opened read-only, so a missing store is not created and shows up as a failed open
  // rather than as an empty one.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  // Sorting by account lets the tests compare the result with a literal vector.
  sqlite3_prepare_v2(db, "SELECT UserAccount FROM User ORDER BY UserAccount", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) accounts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  // sqlite3_close leaves the connection open while any statement is still unfinalized, so the
  // statement is finalized first.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return accounts;
}

// The store as the login opens it: in the account's folder under the documents root.
class StoreAccountsTest : public storetest::StoreFixture {
 protected:
  // This is where an account's store is expected: the account used as a folder name under docs in
  // the data home, always holding the same file name.
  std::filesystem::path fileOf(const std::string& account) {
    return xdg.dataHome() / "docs" / account / "QZIMDatabase.sqlite";
  }
  MyUserManager users;
  // The archive is declared after users because it takes users by reference, and members are
  // constructed in declaration order.
  ArchiveManager archive{users, xdg.dataHome() / "docs"};
  // This registers the archive as the shared instance. It is declared last, so it is destroyed
  // first and the registration ends before the archive it points to.
  core::SharedInstance<ArchiveManager>::Registration archiveRegistration{&archive};
};

// Opening a second account must switch to a new file rather than add to the first one. The second
// account starts empty, and reopening the first account finds only its own row.
TEST_F(StoreAccountsTest, EachAccountHasItsOwnFileAndSwitchingKeepsThemApart) {
  ASSERT_TRUE(dao->initDatabase("alice")) << dao->lastOpenError();
  EXPECT_EQ(dao->databasePath(), fileOf("alice"));
  ASSERT_TRUE(dao->addUsers({user("alice-friend")}));

  ASSERT_TRUE(dao->initDatabase("bob")) << dao->lastOpenError();
  EXPECT_EQ(dao->databasePath(), fileOf("bob"));
  EXPECT_TRUE(dao->allQZUsers().empty());
  ASSERT_TRUE(dao->addUsers({user("bob-friend")}));

  // Switching back needs no closeDatabase call in between.
  ASSERT_TRUE(dao->initDatabase("alice"));
  EXPECT_EQ(dao->allQZUsers().size(), 1u);
  EXPECT_EQ(dao->allQZUsers()[0]->userAccount, "alice-friend");
  // The store is closed before a separate connection reads both files.
  dao->closeDatabase();
  EXPECT_EQ(accountsInFile(fileOf("alice")), std::vector<std::string>{"alice-friend"});
  EXPECT_EQ(accountsInFile(fileOf("bob")), std::vector<std::string>{"bob-friend"});
}

// With umask 022, new files would normally be readable by group and others. The store must still
// create the folder as 0700 and the database and its WAL as 0600.
TEST_F(StoreAccountsTest, TheStoreAndItsJournalAreTheUsersAloneUnderTheUsualUmask) {
  // The umask is scoped, so the process's old value comes back when the test ends.
  testsupport::ScopedUmask umask(022);
  ASSERT_TRUE(dao->initDatabase("alice")) << dao->lastOpenError();
  ASSERT_TRUE(dao->addUsers({user("alice-friend")}));
  const std::filesystem::path file = fileOf("alice");
  EXPECT_EQ(testsupport::modeOf(file.parent_path()), 0700);
  EXPECT_EQ(testsupport::modeOf(file), 0600);
  // The WAL holds what was just written until a checkpoint.
  const std::filesystem::path wal = file.string() + "-wal";
  // Existence is checked before the mode, so a missing WAL fails here instead of giving a
  // misleading mode.
  ASSERT_TRUE(std::filesystem::exists(wal));
  EXPECT_EQ(testsupport::modeOf(wal), 0600);
  dao->closeDatabase();
  EXPECT_EQ(accountsInFile(file), std::vector<std::string>{"alice-friend"});
}

// None of these strings can name a single folder below the documents root: one steps up, one is
// nested, one is the parent itself and one is empty. Each attempt must fail, leave no store open,
// record an error and refuse writes, so no row can land in the previous account's file.
TEST_F(StoreAccountsTest, AnAccountThatCannotNameAFolderFailsAndClosesThePrevious) {
  ASSERT_TRUE(dao->initDatabase("alice"));
  for (const char* account : {"../alice", "a/b", "..", ""}) {
    SCOPED_TRACE(account);
    // A failed open also closes the store that was open before, which is why isOpen is already
    // false on the first pass.
    EXPECT_FALSE(dao->initDatabase(std::string(account)));
    EXPECT_FALSE(dao->isOpen());
    EXPECT_FALSE(dao->lastOpenError().empty());
    EXPECT_FALSE(dao->addUsers({user("stray")}));
  }
  // Having no account at all fails the same way.
  EXPECT_FALSE(dao->initDatabase(std::nullopt));
  dao->closeDatabase();
  // The previous account's file still exists from the first open, and none of the stray rows
  // reached it.
  EXPECT_TRUE(accountsInFile(fileOf("alice")).empty());
}

// A database written before the one account rule held one-to-one
// conversations, their messages and users under accounts as received.
class StoreAccountKeysTest : public storetest::StoreFixture {
 protected:
  // Writes rows as an older client did, and marks the file as not keyed yet.
  void writeOldRows(const std::vector<std::string>& statements, int version = 0) {
    // The fixture's default store is opened first, so the schema exists and the raw INSERTs match
    // its columns.
    open();
    ASSERT_TRUE(dao->write([&](SqliteDatabase& db) {
      for (const auto& sql : statements)
        if (!db.execute(sql)) return false;
      // user_version is reset last, inside the same write, so the next open treats the rows as not
      // yet migrated. The version argument picks which earlier step the file claims to have
      // reached.
      return db.execute("PRAGMA user_version = " + std::to_string(version));
    }));
    // The store is closed so that the next open() runs the migration over these rows.
    dao->closeDatabase();
  }
  // Runs a query through the dao and collects its column named v as text. NULL is shown as <null>
  // so it cannot be mistaken for empty text.
  std::vector<std::string> column(const std::string& sql) {
    std::vector<std::string> values;
    dao->read([&](SqliteDatabase& db) {
      db.query(sql, {}, [&](const SqlRow& row) { values.push_back(row.text("v").value_or("<null>")); });
    });
    return values;
  }
  // These rows include two chats whose accounts differ only in case and an account that starts
  // with a non-ASCII capital. They also include a group, a temporary group keyed by its member
  // list, messages for each, and User and membership rows that collide once they are lowercased.
  static std::vector<std::string> oldRows() {
    return {
        "INSERT INTO Conversation VALUES ('Bob', 'Bob (old name)', 2, '2026-12-01 08:00:00', 0, '', 'Bob')",
        "INSERT INTO Conversation VALUES ('bob', 'Bob Baker', 3, '2026-12-02 09:00:00', 0, '', 'bob')",
        "INSERT INTO Conversation VALUES ('Älice', 'Alice', 1, '2026-12-01 07:00:00', 0, '', 'Älice')",
        "INSERT INTO Conversation VALUES ('77', 'Sales', 4, '2026-12-01 06:00:00', 1, 'dom_Sales_77', 'Kvx_GroupDis:77')",
        "INSERT INTO Conversation VALUES ('Bob;Carol', 'Bob,Carol', 1, '2026-12-01 05:00:00', 2, 'T-1', 'Bob;Carol')",
        "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, Content) "
        "VALUES ('M1', 'Bob', 'Bob', 'Bob', 0, '2026-12-01 08:00:00', 'one')",
        "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, Content) "
        "VALUES ('M2', 'bob', 'bob', 'bob', 0, '2026-12-02 09:00:00', 'two')",
        "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, Content) "
        "VALUES ('M3', 'Älice', 'Älice', 'Älice', 0, '2026-12-01 07:00:00', 'three')",
        "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, Content) "
        "VALUES ('G1', '77', '77', 'Bob', 0, '2026-12-01 06:00:00', 'group')",
        "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, Content) "
        "VALUES ('T1', 'Bob;Carol', 'Bob;Carol', 'Bob', 0, '2026-12-01 05:00:00', 'temporary')",
        "INSERT INTO User (UserAccount, UserName) VALUES ('bob', 'Bob stored first')",
        "INSERT INTO User (UserAccount, UserName) VALUES ('Bob', 'Bob stored last')",
        "INSERT INTO User (UserAccount, UserName) VALUES ('Älice', 'Alice')",
        "INSERT INTO OrgUserRelationship VALUES ('34', 'Bob', 1)",
        "INSERT INTO OrgUserRelationship VALUES ('34', 'bob', 2)",
        "INSERT INTO OrgUserRelationship VALUES ('35', 'Älice', 1)",
    };
  }
};

// Opening merges the two case variants into one lowercase conversation. Its unread count is the
// sum (2 + 3 = 5), and its name and last date come from the row with the later date. The non-ASCII
// capital is lowered too, the group keeps its ID, and the temporary group moves to an @temp_ key.
TEST_F(StoreAccountKeysTest, OpeningKeysTheAccountsAndMergesWhatMeetsUnderOneKey) {
  writeOldRows(oldRows());
  open();
  EXPECT_EQ(column("SELECT ConversationID || '|' || ConversationName || '|' || UnreadMsgCount || '|' || LastDate "
                   "AS v FROM Conversation ORDER BY ConversationID"),
            (std::vector<std::string>{"77|Sales|4|2026-12-01 06:00:00",
                                      "@temp_Bob;Carol|Bob,Carol|1|2026-12-01 05:00:00",
                                      "bob|Bob Baker|5|2026-12-02 09:00:00", "älice|Alice|1|2026-12-01 07:00:00"}));
  // Both histories, in one conversation, with their senders keyed; group
  // rows as they were, the temporary group's under its own key.
  EXPECT_EQ(column("SELECT MessageID || '|' || ConversationID || '|' || DestinationID || '|' || SenderID AS v "
                   "FROM Message ORDER BY MessageID"),
            (std::vector<std::string>{"G1|77|77|Bob", "M1|bob|bob|bob", "M2|bob|bob|bob", "M3|älice|älice|älice",
                                      "T1|@temp_Bob;Carol|@temp_Bob;Carol|Bob"}));
  // The dao's message count, history extent and message list all see the merged history: two
  // messages under the one key.
  EXPECT_EQ(dao->numOfMessageWithConID(std::string("bob")), 2);
  EXPECT_EQ(dao->historyExtent(std::string("bob")).count, 2);
  EXPECT_EQ(dao->getMessagesWithId(std::string("bob")).size(), 2u);
  // Of the two User rows for one account, the one inserted later keeps its name. Memberships are
  // rekeyed to the lowercase account.
  EXPECT_EQ(column("SELECT UserAccount || '|' || UserName AS v FROM User ORDER BY UserAccount"),
            (std::vector<std::string>{"bob|Bob stored last", "älice|Alice"}));
  EXPECT_EQ(column("SELECT OrgID || '|' || UserID AS v FROM OrgUserRelationship ORDER BY OrgID"),
            (std::vector<std::string>{"34|bob", "35|älice"}));
  // The migration records the current version, so later opens skip it.
  EXPECT_EQ(count("PRAGMA user_version"), AccountKeyMigration::kCurrentVersion);

  // Recorded: a row written later under another spelling is not touched again.
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.execute("INSERT INTO Conversation VALUES ('Carol', 'Carol', 0, '2026-12-03 08:00:00', 0, '', 'Carol')");
  }));
  dao->closeDatabase();
  open();
  // The row is still under its capitalised ID after reopening, so the migration did not run again
  // once user_version was current.
  EXPECT_EQ(count("SELECT count(*) FROM Conversation WHERE ConversationID = 'Carol'"), 1);
}

// Chats opened from a search result were keyed "account@domain" beside the
// bare account the answers were filed under, also in stores whose accounts
// were keyed already: one chat with both histories after the upgrade.
TEST_F(StoreAccountKeysTest, APersonsChatsUnderAccountAtDomainJoinTheBareAccount) {
  // The test runs once from an unkeyed file and once from a file already at the keyed-accounts
  // step, so the account@domain merge must happen in both cases.
  for (int version : {0, AccountKeyMigration::kKeyedAccountsVersion}) {
    SCOPED_TRACE(version);
    writeOldRows({
                     "INSERT INTO Conversation VALUES ('bob', 'Bob Baker', 2, '2026-12-02 09:00:00', 0, '', 'bob')",
                     "INSERT INTO Conversation VALUES ('bob@korvex.example', 'Bob Baker', 0, "
                     "'2026-12-03 10:00:00', 0, '', 'bob@korvex.example')",
                     "INSERT INTO Conversation VALUES ('Ann@Korvex.example', 'Ann', 1, '2026-12-01 10:00:00', 0, '', "
                     "'Ann@Korvex.example')",
                     "INSERT INTO Conversation VALUES ('77', 'Sales', 4, '2026-12-01 06:00:00', 1, 'dom_Sales_77', "
                     "'Kvx_GroupDis:77')",
                     "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                     "Content) VALUES ('B1', 'bob', 'bob', 'bob', 0, '2026-12-02 09:00:00', 'answer')",
                     "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                     "Content) VALUES ('B2', 'bob@korvex.example', 'bob@korvex.example', 'demo', 1, "
                     "'2026-12-03 10:00:00', 'question')",
                     "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                     "Content) VALUES ('A1', 'Ann@Korvex.example', 'Ann@Korvex.example', 'demo', 1, "
                     "'2026-12-01 10:00:00', 'hello')",
                     "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                     "Content) VALUES ('G1', '77', '77', 'bob@korvex.example', 0, '2026-12-01 06:00:00', 'group')",
                 },
                 version);
    open();
    // The account@domain chat joins the bare one: unread counts add (2 + 0 = 2) and the later last
    // date wins. A chat that has only a capitalised account@domain key becomes its lowercase bare
    // account, and the group is left untouched.
    EXPECT_EQ(column("SELECT ConversationID || '|' || ConversationName || '|' || UnreadMsgCount || '|' || LastDate "
                     "AS v FROM Conversation ORDER BY ConversationID"),
              (std::vector<std::string>{"77|Sales|4|2026-12-01 06:00:00", "ann|Ann|1|2026-12-01 10:00:00",
                                        "bob|Bob Baker|2|2026-12-03 10:00:00"}));
    // Sender IDs stay as they were, so the group message's sender keeps its domain form.
    EXPECT_EQ(column("SELECT MessageID || '|' || ConversationID || '|' || DestinationID || '|' || SenderID AS v "
                     "FROM Message ORDER BY MessageID"),
              (std::vector<std::string>{"A1|ann|ann|demo", "B1|bob|bob|bob", "B2|bob|bob|demo",
                                        "G1|77|77|bob@korvex.example"}));
    EXPECT_EQ(dao->historyExtent(std::string("bob")).count, 2);
    EXPECT_EQ(dao->getMessagesWithId(std::string("bob")).size(), 2u);
    EXPECT_EQ(count("PRAGMA user_version"), AccountKeyMigration::kCurrentVersion);
    dao->closeDatabase();
    // Removing the default account's folder lets the next pass start from a fresh file.
    std::filesystem::remove_all(folderFor("alice"));
  }
}

// An earlier version filed a stranger's temporary group under the key of a
// person's chat ("dave"), and the person's own message after it: the next
// opening moves the group, messages and totals, to a key of its own, and the
// person's chat starts again under the account.
TEST_F(StoreAccountKeysTest, TemporaryGroupsMoveToKeysOfTheirOwnWithTheirMessages) {
  // The file claims the bare-chat-keys step, so only the later steps run. Both conversations are
  // type 2 but are not keyed as temporary groups, and the one keyed like a person also holds a
  // message from that person with no TalkID.
  writeOldRows({"INSERT INTO Conversation VALUES ('dave', 'Alice,Carol', 2, '2026-12-01 08:31:00', 2, 'dave', "
                "'alice;carol;demo')",
                "INSERT INTO Conversation VALUES ('3F25', 'Bob', 0, '2026-12-01 07:00:00', 2, '3F25', 'bob;demo')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                "Content, TalkID) VALUES ('T1', 'dave', 'dave', 'mallory', 0, '2026-12-01 08:30:00', 'pay', 'dave')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                "Content) VALUES ('D1', 'dave', 'dave', 'dave', 0, '2026-12-01 08:31:00', 'lunch?')",
                "INSERT INTO Message (MessageID, ConversationID, DestinationID, SenderID, Direction, DateTime, "
                "Content, TalkID) VALUES ('U1', '3F25', '3F25', 'demo', 1, '2026-12-01 07:00:00', 'hi', '3F25')"},
               AccountKeyMigration::kBareChatKeysVersion);
  open();
  // Both temporary groups end up under @temp_ keys, with their names, unread counts, dates and
  // type intact, and nothing is left under the person's key.
  EXPECT_EQ(column("SELECT ConversationID || '|' || ConversationName || '|' || UnreadMsgCount || '|' || LastDate || "
                   "'|' || ConversationType AS v FROM Conversation ORDER BY ConversationID"),
            (std::vector<std::string>{"@temp_3F25|Bob|0|2026-12-01 07:00:00|2",
                                      "@temp_dave|Alice,Carol|2|2026-12-01 08:31:00|2"}));
  // Messages with a TalkID and messages without one move alike: everything filed under the old key
  // follows the group.
  EXPECT_EQ(column("SELECT MessageID || '|' || ConversationID || '|' || DestinationID AS v FROM Message "
                   "ORDER BY MessageID"),
            (std::vector<std::string>{"D1|@temp_dave|@temp_dave", "T1|@temp_dave|@temp_dave",
                                      "U1|@temp_3F25|@temp_3F25"}));
  // The key is derived with TemporaryGroupKey rather than written out; the Conversation check
  // above shows it as @temp_dave.
  const std::string key = TemporaryGroupKey::ofTalkID("dave");
  EXPECT_EQ(dao->historyExtent(key).count, 2);
  EXPECT_EQ(dao->getMessagesWithId(key).size(), 2u);
  // The person's key keeps no history and no total row, so the next message there starts counting
  // from zero.
  EXPECT_EQ(dao->historyExtent(std::string("dave")).count, 0);
  EXPECT_EQ(count("SELECT count(*) FROM MessageCount WHERE ConversationID = 'dave'"), 0);
  EXPECT_EQ(count("PRAGMA user_version"), AccountKeyMigration::kCurrentVersion);

  // Dave's chat starts afresh under his account.
  auto answer = std::make_shared<Message>();
  // The message is minimal: just an ID and a non-zero timestamp.
  answer->messageID = "D2";
  answer->dateTime = 1;
  auto chat = Conversation::make(std::string("dave"), std::string("Dave"), answer, MsgSendTypeSingle, std::nullopt,
                                 std::nullopt);
  // Adding it under the bare account opens a new chat with a history of one, while the group's two
  // messages stay under their own key.
  ASSERT_TRUE(dao->addConversationWithMessage(*chat, *answer));
  EXPECT_EQ(dao->historyExtent(std::string("dave")).count, 1);
  EXPECT_EQ(dao->historyExtent(key).count, 2);
}

// A trigger that aborts every delete from Conversation makes the merging step fail partway
// through. The whole migration must roll back: user_version stays 0 and the original spellings
// remain, yet the open still succeeds with all five conversations readable.
TEST_F(StoreAccountKeysTest, AFailedMigrationIsUndoneAndTheAccountOpensAnyway) {
  auto rows = oldRows();
  rows.push_back("CREATE TRIGGER KeepConversations BEFORE DELETE ON Conversation BEGIN SELECT RAISE(ABORT, 'kept'); END");
  writeOldRows(rows);
  // The store is opened by folder rather than by account name.
  ASSERT_TRUE(dao->initDatabaseInFolder(folderFor("alice"))) << dao->lastOpenError();
  EXPECT_EQ(count("PRAGMA user_version"), 0) << "not recorded: the next opening tries again";
  EXPECT_EQ(column("SELECT ConversationID AS v FROM Conversation WHERE ConversationType = 0 ORDER BY ConversationID"),
            (std::vector<std::string>{"Bob", "bob", "Älice"}));
  EXPECT_EQ(column("SELECT UserAccount AS v FROM User ORDER BY UserAccount"),
            (std::vector<std::string>{"Bob", "bob", "Älice"}));
  EXPECT_EQ(dao->getAllConversations().size(), 5u);
}

}  // namespace
