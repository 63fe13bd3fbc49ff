// An open store holds its account's folder: its connection keeps the
// database file's lock, exclusively, from its opening to its closing, so a
// second store on the same folder (another program on the same data folder
// logging in to the same account) cannot open it, neither a new file nor one
// opened again. What the account's folders hold is the open store's
// program's alone while it lasts; closed, the folder is free again.
#include <sqlite3.h>

#include <memory>

#include "data_tests/StoreFixture.h"
#include "data/QZUser.h"
#include "data/SqliteDatabase.h"

namespace {

std::shared_ptr<data::QZUser> friendOfAlice(const std::string& account) {
  auto u = std::make_shared<data::QZUser>();
  u->userAccount = account;
  u->userName = "User " + account;
  return u;
}

class StoreHoldsItsFolder : public storetest::StoreFixture {
 protected:
  std::unique_ptr<data::QZDAO> secondStore() {
    return std::make_unique<data::QZDAO>(world.loop, platform.makeSerialQueue("second QZDAO"));
  }
};

TEST_F(StoreHoldsItsFolder, ASecondStoreOnTheFolderCannotOpenItUntilTheFirstCloses) {
  for (const bool again : {false, true}) {
    SCOPED_TRACE(again ? "a store opened again" : "a new store");
    open();
    ASSERT_TRUE(dao->addUsers({friendOfAlice(again ? "second-friend" : "first-friend")}));
    auto second = secondStore();
    EXPECT_FALSE(second->initDatabaseInFolder(folderFor("alice")));
    EXPECT_FALSE(second->isOpen());
    EXPECT_FALSE(second->lastOpenError().empty());
    // Nor does a plain connection read past it.
    std::string error;
    auto plain = data::SqliteDatabase::open(folderFor("alice") / "QZIMDatabase.sqlite", error);
    ASSERT_TRUE(plain) << error;
    sqlite3_busy_timeout(plain->handle(), 0);  // refused at once, not after the usual wait
    EXPECT_FALSE(plain->query("SELECT count(*) FROM sqlite_master", {}, [](const data::SqlRow&) {}));
    plain.reset();
    // The first goes on as before.
    ASSERT_TRUE(dao->addUsers({friendOfAlice(again ? "second-later" : "first-later")}));
    EXPECT_EQ(dao->allQZUsers().size(), again ? 4u : 2u);
    dao->closeDatabase();
    // Closed, the folder is free: the second opens it and sees what the first wrote.
    ASSERT_TRUE(second->initDatabaseInFolder(folderFor("alice"))) << second->lastOpenError();
    EXPECT_EQ(second->allQZUsers().size(), again ? 4u : 2u);
    second->closeDatabase();
  }
}

}  // namespace
