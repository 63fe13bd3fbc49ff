#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sstream>

#include "data/StoreSchema.h"
#include "platform/Files.h"
#include "data_tests/StoreFixture.h"

namespace {

using data::SqlRow;
using data::SqliteDatabase;

// The schema as an outside reader sees it, in the form of sqlite3's ".schema".
std::string schemaOf(const std::filesystem::path& file) {
  // Rows are read in rowid order, which is creation order. Rows with NULL text, such as automatic
  // indexes, are left out.
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::string text;
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY rowid", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) {
    std::string sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    // sqlite3's shell prints a table with a quoted name with "IF NOT EXISTS".
    const std::string plain = "CREATE TABLE ";
    // A text that starts with `CREATE TABLE "` or `CREATE TABLE '` gets "IF NOT EXISTS " inserted
    // at offset 13, right after "CREATE TABLE ".
    if (sql.rfind(plain, 0) == 0 && (sql[plain.size()] == '\'' || sql[plain.size()] == '"')) {
      sql.insert(plain.size(), "IF NOT EXISTS ");
    }
    text += sql + ";\n";
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return text;
}

// A missing golden file reads as an empty string, so the comparison fails instead of the test
// crashing.
std::string goldenSchema() {
  std::ifstream in(testsupport::testDataPath("store_schema.sql"));
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs raw SQL on a file with a connection of its own.
void runRaw(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

// The User table as databases made before ShowMobile have it.
const char* kLegacyUserTable =
    "CREATE TABLE IF NOT EXISTS User (     UserID VARCHAR, UserAccount VARCHAR PRIMARY KEY NOT NULL, UserName "
    "VARCHAR,     Signature VARCHAR, JobInfo VARCHAR, DeptInfo VARCHAR, OfficePhone VARCHAR,     MobilePhone "
    "VARCHAR, Email VARCHAR, AvatarName VARCHAR, GroupParentID VARCHAR,     EnterpriseParentID VARCHAR, "
    "PinyinSpell VARCHAR, timetag VARCHAR,      weight SMALLINT, ItemIndex varchar, Birthday varchar, Sex "
    "integer     )";

class StoreSchemaTest : public storetest::StoreFixture {};

// The file is the account folder plus QZIMDatabase.sqlite. The connection runs in WAL mode with an
// exclusive locking mode and synchronous 1 (NORMAL).
TEST_F(StoreSchemaTest, FirstOpenCreatesTheExactSchema) {
  EXPECT_FALSE(dao->isOpen());
  open("alice");
  auto file = folderFor("alice") / "QZIMDatabase.sqlite";
  EXPECT_EQ(dao->databasePath(), file);
  EXPECT_TRUE(std::filesystem::exists(file));

  std::string journal, locking;
  std::int64_t synchronous = -1;
  dao->read([&](SqliteDatabase& db) {
    db.query("PRAGMA journal_mode", {}, [&](const SqlRow& row) { journal = *row.text("journal_mode"); });
    db.query("PRAGMA locking_mode", {}, [&](const SqlRow& row) { locking = *row.text("locking_mode"); });
    db.query("PRAGMA synchronous", {}, [&](const SqlRow& row) { synchronous = row.int64At(0); });
  });
  EXPECT_EQ(journal, "wal");
  EXPECT_EQ(locking, "exclusive");
  EXPECT_EQ(synchronous, 1);  // NORMAL

  // As any other reader of the file sees it once the client let go of it.
  dao->closeDatabase();
  EXPECT_EQ(schemaOf(file), goldenSchema());
}

// The other connection opens, but its write is refused with SQLITE_BUSY, and the store's User
// table stays empty.
TEST_F(StoreSchemaTest, NobodyElseWritesTheFileWhileTheStoreHoldsIt) {
  open("alice");
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((folderFor("alice") / "QZIMDatabase.sqlite").c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "INSERT INTO User (UserAccount) VALUES ('intruder')", nullptr, nullptr, nullptr),
            SQLITE_BUSY);
  sqlite3_close(other);
  EXPECT_EQ(count("SELECT count(*) FROM User"), 0);
}

// There are nine tables in alphabetical order. Each text begins with IF NOT EXISTS, so running it
// on an existing file leaves that table and its rows as they are.
TEST_F(StoreSchemaTest, TheStatementsAreTheSystemsOwn) {
  // The creation texts, blanks included, are what older builds wrote.
  ASSERT_EQ(data::StoreSchema::kTables.size(), 9u);
  const char* order[] = {"Announcement", "Attachment",          "Conversation", "DocumentFolder", "EnterpriseGroup",
                         "Group",        "Message", "OrgUserRelationship", "User"};
  for (std::size_t i = 0; i < 9; ++i) EXPECT_STREQ(data::StoreSchema::kTables[i].name, order[i]);
  for (const auto& table : data::StoreSchema::kTables) {
    EXPECT_EQ(std::string(table.createStatement).rfind("CREATE TABLE IF NOT EXISTS ", 0), 0u) << table.name;
  }
}

// A row written before closing is still there after reopening, and the schema text still matches
// the golden file.
TEST_F(StoreSchemaTest, OpeningAgainKeepsTablesAndRows) {
  open("alice");
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.run("INSERT INTO User (UserAccount, UserName) VALUES (?, ?)",
                  {std::string("alice"), std::string("Alice")});
  }));
  dao->closeDatabase();
  EXPECT_FALSE(dao->isOpen());
  open("alice");
  EXPECT_EQ(count("SELECT count(*) FROM User"), 1);
  dao->closeDatabase();
  EXPECT_EQ(schemaOf(folderFor("alice") / "QZIMDatabase.sqlite"), goldenSchema());
}

// The script builds today's tables with the older User table and two users. Opening adds
// ShowMobile, NULL for existing rows, and creates MessageConversationDateTime. A second opening
// leaves the schema text unchanged.
TEST_F(StoreSchemaTest, LegacyDatabaseGainsShowMobileAndKeepsItsRows) {
  // A database as an older build left it: every table but User as today,
  // User without ShowMobile, and some users in it.
  auto folder = folderFor("legacy");
  ASSERT_TRUE(platform::makeFolders(folder));
  auto file = folder / "QZIMDatabase.sqlite";
  std::string script;
  for (const auto& table : data::StoreSchema::kTables) {
    // Only User takes the older creation text.
    script += std::string(table.name) == "User" ? kLegacyUserTable : table.createStatement;
    script += ";\n";
  }
  script +=
      "INSERT INTO User (UserID, UserAccount, UserName, weight) VALUES ('7_1', 'bob', 'Bob', 3);"
      "INSERT INTO User (UserID, UserAccount, UserName, weight) VALUES ('8_1', 'carol', 'Carol', 4);";
  runRaw(file, script);

  ASSERT_TRUE(dao->initDatabaseInFolder(folder)) << dao->lastOpenError();
  EXPECT_EQ(count("SELECT count(*) FROM User"), 2);
  EXPECT_EQ(count("SELECT count(*) FROM User WHERE ShowMobile IS NULL"), 2);
  std::optional<std::string> bob;
  dao->read([&](SqliteDatabase& db) {
    db.query("SELECT * FROM User WHERE UserAccount = ?", {std::string("bob")},
             [&](const SqlRow& row) { bob = row.text("username"); });
  });
  EXPECT_EQ(bob, "Bob");
  dao->closeDatabase();
  std::string schema = schemaOf(file);
  EXPECT_NE(schema.find("ShowMobile BOOLEAN"), std::string::npos);
  EXPECT_NE(schema.find("MessageConversationDateTime"), std::string::npos);

  // A second opening finds nothing left to upgrade.
  ASSERT_TRUE(dao->initDatabaseInFolder(folder));
  EXPECT_EQ(count("SELECT count(*) FROM User"), 2);
  dao->closeDatabase();
  EXPECT_EQ(schemaOf(file), schema);
}

// A database made before the message totals and spans were kept gets them
// counted once, and they go on following the messages.
TEST_F(StoreSchemaTest, AnOlderDatabaseGetsItsMessageTotalsCountedOnce) {
  auto folder = folderFor("older");
  ASSERT_TRUE(platform::makeFolders(folder));
  auto file = folder / "QZIMDatabase.sqlite";
  std::string script;
  for (const auto& table : data::StoreSchema::kTables) script += std::string(table.createStatement) + ";\n";
  script +=
      "INSERT INTO Message (MessageID, ConversationID) VALUES ('1', 'bob'), ('2', 'bob'), ('3', 'carol'), "
      "('4', NULL);"
      "INSERT INTO Message (MessageID, ConversationID, DateTime) VALUES ('6', 'bob', '2015-03-01 08:00:00'), "
      "('7', 'bob', '2015-03-01 08:00:30'), ('8', 'bob', '2015-03-02 08:00:00'), ('9', 'carol', '2015-03-01 08:00:00');";
  runRaw(file, script);

  // Formats the totals as "id=n " in conversation ID order, for example "bob=5 carol=2 ".
  auto totals = [&] {
    std::string text;
    dao->read([&](SqliteDatabase& db) {
      db.query("SELECT ConversationID, Total FROM MessageCount ORDER BY ConversationID", {},
               [&](const SqlRow& row) { text += *row.text("ConversationID") + "=" + std::to_string(row.int64("Total")) + " "; });
    });
    return text;
  };
  ASSERT_TRUE(dao->initDatabaseInFolder(folder)) << dao->lastOpenError();
  EXPECT_EQ(totals(), "bob=5 carol=2 ");
  EXPECT_EQ(count("SELECT count(*) FROM MessageSpanCount WHERE ConversationID = 'bob' AND Level = 2"), 2);
  EXPECT_EQ(spansDiffering(), "");
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.run("INSERT INTO Message (MessageID, ConversationID) VALUES (?, ?)", {std::string("5"), std::string("bob")});
  }));
  dao->closeDatabase();

  ASSERT_TRUE(dao->initDatabaseInFolder(folder));
  EXPECT_EQ(totals(), "bob=6 carol=2 ");
  EXPECT_EQ(spansDiffering(), "");
  dao->closeDatabase();
  EXPECT_EQ(schemaOf(file), goldenSchema());
}

// Because a file sits at `accounts`, making the `accounts/alice` folder fails, and the error names
// the account folder.
TEST_F(StoreSchemaTest, AFolderThatCannotBeMadeFailsTheOpening) {
  // A file stands where the account folder should be.
  auto blocker = xdg.dataHome() / "accounts";
  ASSERT_TRUE(platform::writeFileAtomically(blocker, "not a folder"));
  EXPECT_FALSE(dao->initDatabaseInFolder(blocker / "alice"));
  EXPECT_FALSE(dao->isOpen());
  EXPECT_NE(dao->lastOpenError().find("account folder"), std::string::npos);
}

// 4096 bytes of 'x' are not a database, so the opening fails. A later write then returns false
// instead of reporting success.
TEST_F(StoreSchemaTest, AFileThatIsNotADatabaseFailsTheOpening) {
  auto folder = folderFor("alice");
  ASSERT_TRUE(platform::makeFolders(folder));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "QZIMDatabase.sqlite", std::string(4096, 'x')));
  EXPECT_FALSE(dao->initDatabaseInFolder(folder));
  EXPECT_FALSE(dao->isOpen());
  EXPECT_FALSE(dao->lastOpenError().empty());
  // Nothing pretends to be written.
  EXPECT_FALSE(dao->write([](SqliteDatabase&) { return true; }));
}

// The failed opening for bob closes alice's store first. Bob's write is refused, and alice's file
// has no row when it is opened again.
TEST_F(StoreSchemaTest, AFailedOpeningClosesThePreviousAccount) {
  open("alice");
  auto blocker = xdg.dataHome() / "blocked";
  ASSERT_TRUE(platform::writeFileAtomically(blocker, "x"));
  EXPECT_FALSE(dao->initDatabaseInFolder(blocker / "bob"));
  // Bob's writes must not land in Alice's file.
  EXPECT_FALSE(dao->isOpen());
  EXPECT_FALSE(dao->write([](SqliteDatabase& db) {
    return db.run("INSERT INTO User (UserAccount) VALUES (?)", {std::string("bob")});
  }));
  open("alice");
  EXPECT_EQ(count("SELECT count(*) FROM User"), 0);
}

}  // namespace
