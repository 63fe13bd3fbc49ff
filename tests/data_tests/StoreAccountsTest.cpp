#include <gtest/gtest.h>
#include <sqlite3.h>

#include "data/ArchiveManager.h"
#include "data/MyUserManager.h"
#include "data_tests/StoreFixture.h"

namespace {

using namespace data;

std::shared_ptr<QZUser> user(const std::string& account) {
  auto u = std::make_shared<QZUser>();
  u->userAccount = account;
  u->userName = "User " + account;
  return u;
}

// The accounts stored in a file, read with a connection of its own.
std::vector<std::string> accountsInFile(const std::filesystem::path& file) {
  std::vector<std::string> accounts;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db, "SELECT UserAccount FROM User ORDER BY UserAccount", -1, &st, nullptr);
  while (sqlite3_step(st) == SQLITE_ROW) accounts.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  return accounts;
}

// The store as the login opens it: in the account's folder under the documents root.
class StoreAccountsTest : public storetest::StoreFixture {
 protected:
  std::filesystem::path fileOf(const std::string& account) {
    return xdg.dataHome() / "docs" / account / "QZIMDatabase.sqlite";
  }
  MyUserManager users;
  ArchiveManager archive{users, xdg.dataHome() / "docs"};
  core::SharedInstance<ArchiveManager>::Registration archiveRegistration{&archive};
};

TEST_F(StoreAccountsTest, EachAccountHasItsOwnFileAndSwitchingKeepsThemApart) {
  ASSERT_TRUE(dao->initDatabase("alice")) << dao->lastOpenError();
  EXPECT_EQ(dao->databasePath(), fileOf("alice"));
  ASSERT_TRUE(dao->addUsers({user("alice-friend")}));

  ASSERT_TRUE(dao->initDatabase("bob")) << dao->lastOpenError();
  EXPECT_EQ(dao->databasePath(), fileOf("bob"));
  EXPECT_TRUE(dao->allQZUsers().empty());
  ASSERT_TRUE(dao->addUsers({user("bob-friend")}));

  ASSERT_TRUE(dao->initDatabase("alice"));
  EXPECT_EQ(dao->allQZUsers().size(), 1u);
  EXPECT_EQ(dao->allQZUsers()[0]->userAccount, "alice-friend");
  dao->closeDatabase();
  EXPECT_EQ(accountsInFile(fileOf("alice")), std::vector<std::string>{"alice-friend"});
  EXPECT_EQ(accountsInFile(fileOf("bob")), std::vector<std::string>{"bob-friend"});
}

TEST_F(StoreAccountsTest, AnAccountThatCannotNameAFolderFailsAndClosesThePrevious) {
  ASSERT_TRUE(dao->initDatabase("alice"));
  for (const char* account : {"../alice", "a/b", "..", ""}) {
    SCOPED_TRACE(account);
    EXPECT_FALSE(dao->initDatabase(std::string(account)));
    EXPECT_FALSE(dao->isOpen());
    EXPECT_FALSE(dao->lastOpenError().empty());
    EXPECT_FALSE(dao->addUsers({user("stray")}));
  }
  EXPECT_FALSE(dao->initDatabase(std::nullopt));
  dao->closeDatabase();
  EXPECT_TRUE(accountsInFile(fileOf("alice")).empty());
}

}  // namespace
