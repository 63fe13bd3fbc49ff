#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "data_tests/StoreFixture.h"

namespace {

using namespace data;

// The child kills itself from SQLite's own update hook when it has written
// this many rows of the batch: a crash at an exact point, inside the write.
std::int64_t gKillAtRow = 0;
std::int64_t gRowsWritten = 0;

void countRowAndMaybeDie(void*, int, const char*, const char* table, sqlite3_int64) {
  if (std::strcmp(table, "Message") == 0 && ++gRowsWritten == gKillAtRow) raise(SIGKILL);
}

int instrumentConnection(sqlite3* db, char**, const sqlite3_api_routines*) {
  // A tiny page cache makes the uncommitted batch spill into the WAL file
  // before the kill, the case a journal exists for.
  sqlite3_exec(db, "PRAGMA cache_size=4", nullptr, nullptr, nullptr);
  sqlite3_update_hook(db, &countRowAndMaybeDie, nullptr);
  return SQLITE_OK;
}

RecordList<Message> batch(const std::string& prefix, int n) {
  RecordList<Message> list;
  for (int i = 0; i < n; ++i) {
    auto m = std::make_shared<Message>();
    m->messageID = prefix + std::to_string(i);
    m->dateTime = 1425168000 + i;
    m->content = std::string(300, static_cast<char>('a' + i % 26));
    list.push_back(m);
  }
  return list;
}

class StoreCrashTest : public storetest::StoreFixture {};

TEST_F(StoreCrashTest, AClientKilledInsideABatchLeavesAllOrNoneOfIt) {
  constexpr int kBatch = 600;
  struct Case {
    const char* name;
    std::int64_t killAtRow;  // counted over both batches
    int expectedSecond;      // rows of the second batch that survive
    bool walWritten;         // uncommitted (or committed) pages reached the WAL before the kill
  } cases[] = {
      {"first row", 1, 0, false},
      {"middle", kBatch / 2, 0, true},
      {"last row", kBatch, 0, true},
      {"after the commit, inside the next batch", kBatch + 5, kBatch, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string account = std::string("crash") + std::to_string(&c - cases);
    // A committed batch that must survive whatever happens next.
    open(account);
    ASSERT_TRUE(dao->addMessagesToConversation(batch("first", 50), "bob"));
    dao->closeDatabase();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gKillAtRow = c.killAtRow;
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(&instrumentConnection));
      QZDAO store(world.loop, platform.makeSerialQueue("QZDAO"));
      if (!store.initDatabaseInFolder(folderFor(account))) _exit(2);
      store.addMessagesToConversation(batch("second", kBatch), "bob");
      store.addMessagesToConversation(batch("third", kBatch), "bob");
      _exit(0);  // not killed: the test below fails
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed, exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    auto wal = folderFor(account) / "QZIMDatabase.sqlite-wal";
    if (c.walWritten) {
      EXPECT_GT(std::filesystem::exists(wal) ? std::filesystem::file_size(wal) : 0, 0u);
    }

    open(account);
    std::string integrity;
    dao->read([&](SqliteDatabase& db) {
      db.query("PRAGMA integrity_check", {}, [&](const SqlRow& row) { integrity = row.text("integrity_check").value_or(""); });
    });
    EXPECT_EQ(integrity, "ok");
    EXPECT_EQ(count("SELECT count(*) FROM Message WHERE MessageID LIKE 'first%'"), 50);
    EXPECT_EQ(count("SELECT count(*) FROM Message WHERE MessageID LIKE 'second%'"), c.expectedSecond);
    EXPECT_EQ(count("SELECT count(*) FROM Message WHERE MessageID LIKE 'third%'"), 0);
    dao->closeDatabase();
  }
}

// The store's writes reach the system in batches: a commit that returned
// is in the system's hands all the same, whatever its size, and a client
// killed while it writes megabytes leaves none of them.
TEST_F(StoreCrashTest, MegabytesCommittedSurviveAKillAndMegabytesBeingWrittenLeaveNothing) {
  const std::string large(3 * 1024 * 1024 + 123, 'L');
  struct Case {
    const char* name;
    std::int64_t killAtRow;  // 0: killed right after the commit returned
    bool kept;
  } cases[] = {{"killed right after the commit", 0, true}, {"killed inside the write", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string account = std::string("large") + std::to_string(&c - cases);
    open(account);
    ASSERT_TRUE(dao->addMessagesToConversation(batch("first", 5), "bob"));
    dao->closeDatabase();

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      gKillAtRow = c.killAtRow;
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(&instrumentConnection));
      QZDAO store(world.loop, platform.makeSerialQueue("QZDAO"));
      if (!store.initDatabaseInFolder(folderFor(account))) _exit(2);
      auto m = std::make_shared<Message>();
      m->messageID = "large";
      m->dateTime = 1425168100;
      m->content = large;
      if (!store.addMessagesToConversation({m}, "bob")) _exit(3);
      raise(SIGKILL);
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was not killed, exit " << WEXITSTATUS(status);

    open(account);
    std::string integrity;
    dao->read([&](SqliteDatabase& db) {
      db.query("PRAGMA integrity_check", {}, [&](const SqlRow& row) { integrity = row.text("integrity_check").value_or(""); });
    });
    EXPECT_EQ(integrity, "ok");
    EXPECT_EQ(count("SELECT count(*) FROM Message WHERE MessageID LIKE 'first%'"), 5);
    EXPECT_EQ(count("SELECT count(*) FROM Message WHERE MessageID = 'large'"), c.kept ? 1 : 0);
    if (c.kept) {
      EXPECT_EQ(count("SELECT length(Content) FROM Message WHERE MessageID = 'large'"),
                static_cast<std::int64_t>(large.size()));
    }
    dao->closeDatabase();
  }
}

}  // namespace
