// Two connections on one store file, as a second program on the same data
// folder has: what one read ahead through a row of megabytes never stands in
// for a page the other wrote since.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "data/SqliteDatabase.h"

namespace {

using data::SqliteDatabase;

std::string textOf(SqliteDatabase& db, const std::string& table) {
  std::string text;
  EXPECT_TRUE(db.query("SELECT Body FROM " + table + " WHERE ID = 1", {},
                       [&](const data::SqlRow& row) { text = row.text("Body").value_or(""); }));
  return text;
}

TEST(StoreSharedFileTest, APageReadAheadIsReadAgainOnceTheOtherConnectionWroteIt) {
  const auto folder = std::filesystem::temp_directory_path() / ("kvx-shared-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::string error;
  auto first = SqliteDatabase::open(folder / "store.db", error);
  ASSERT_TRUE(first) << error;
  ASSERT_TRUE(first->execute("PRAGMA journal_mode=WAL"));
  // A small page cache, so the first connection reads its rows from the file.
  ASSERT_TRUE(first->execute("PRAGMA cache_size=4"));
  // The small table's page comes right after the large row's pages, inside
  // what reading that row reads ahead.
  ASSERT_TRUE(first->execute("CREATE TABLE Big (ID INTEGER PRIMARY KEY, Body TEXT)"));
  ASSERT_TRUE(first->run("INSERT INTO Big VALUES (1, ?)", {std::string(2 << 20, 'a')}));
  ASSERT_TRUE(first->execute("CREATE TABLE Small (ID INTEGER PRIMARY KEY, Body TEXT)"));
  ASSERT_TRUE(first->run("INSERT INTO Small VALUES (1, 'before')"));
  ASSERT_TRUE(first->execute("PRAGMA wal_checkpoint(TRUNCATE)"));
  auto second = SqliteDatabase::open(folder / "store.db", error);
  ASSERT_TRUE(second) << error;

  ASSERT_EQ(textOf(*first, "Small"), "before");
  ASSERT_EQ(textOf(*first, "Big").size(), std::size_t{2 << 20});
  ASSERT_TRUE(second->run("UPDATE Small SET Body = 'after' WHERE ID = 1"));
  ASSERT_TRUE(second->execute("PRAGMA wal_checkpoint(TRUNCATE)"));
  EXPECT_EQ(textOf(*first, "Small"), "after");

  first.reset();
  second.reset();
  std::filesystem::remove_all(folder);
}

}  // namespace
