#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

#include "data/MessageCodes.h"
#include "data_tests/StoreFixture.h"
#include "platform/ThreadQueues.h"

namespace {

using namespace data;

using storetest::idsOf;
using storetest::kMorning;

std::shared_ptr<Message> historyMessage(const std::string& id, std::optional<Date> when, const std::string& content = "") {
  auto m = std::make_shared<Message>();
  m->messageID = id;
  m->destinationID = "bob";
  m->sendID = "bob";
  m->direction = MsgDirectionIn;
  m->status = MsgStatusDone;
  m->dateTime = when;
  m->contextType = kContentTypeText;
  m->content = content.empty() ? "text of " + id : content;
  return m;
}

class StoreHistoryTest : public storetest::StoreFixture {
 protected:
  void SetUp() override { open(); }

  void store(const std::string& conversation, const RecordList<Message>& list) {
    for (const auto& m : list) ASSERT_TRUE(dao->addMessagesToConversation({m}, conversation));
  }

  // 13 messages of "bob": undated ones (the oldest), and dated ones sharing
  // seconds, stored out of time order; one of "carol" between them.
  std::vector<std::string> storeAwkwardHistory() {
    RecordList<Message> list;
    for (int i = 0; i < 13; ++i) {
      auto m = historyMessage("m" + std::to_string(i), kMorning + (12 - i) / 2);
      if (i % 4 == 1) m->dateTime.reset();
      list.push_back(m);
    }
    store("bob", {list.begin(), list.begin() + 6});
    store("carol", {historyMessage("c0", kMorning)});
    store("bob", {list.begin() + 6, list.end()});
    return idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 0, 100));
  }

  // One page of a search, handed over on the main loop.
  QZDAO::HistorySearchPage searchPage(QZDAO& store, const std::string& conversation, const std::string& text,
                                      const std::optional<QZDAO::StoredPosition>& after, std::int64_t limit,
                                      std::int64_t upTo) {
    std::optional<QZDAO::HistorySearchPage> page;
    store.searchHistoryPage(conversation, text, after, limit, upTo, nullptr,
                            [&](QZDAO::HistorySearchPage p) { page = std::move(p); });
    world.loop.runUntilIdle();
    EXPECT_TRUE(page) << "no page for " << text;
    return page ? std::move(*page) : QZDAO::HistorySearchPage{};
  }
  // Every page of a search, each of up to `limit`, joined.
  std::vector<std::string> searchAll(const std::string& conversation, const std::string& text, std::int64_t upTo,
                                     std::int64_t limit = 1000) {
    std::vector<std::string> found;
    std::optional<QZDAO::StoredPosition> after;
    for (int pages = 0; pages < 100000; ++pages) {
      auto page = searchPage(*dao, conversation, text, after, limit, upTo);
      EXPECT_LE(static_cast<std::int64_t>(page.messages.size()), limit);
      // Only a full page says where the next one starts.
      EXPECT_EQ(page.resumeAfter.has_value(), static_cast<std::int64_t>(page.messages.size()) == limit);
      for (const auto& id : idsOf(page.messages)) found.push_back(id);
      if (!page.resumeAfter) break;
      after = page.resumeAfter;
    }
    return found;
  }
};

// Turning pages by their edges gives the same pages as counting from the
// oldest message, forward and back, whatever the page size.
TEST_F(StoreHistoryTest, PagesFromAnEdgeEqualPagesByOffset) {
  const std::vector<std::string> all = storeAwkwardHistory();
  ASSERT_EQ(all.size(), 13u);
  const auto [upTo, count] = dao->historyExtent("bob");
  EXPECT_EQ(upTo, dao->lastMessageRowID());
  EXPECT_EQ(count, 13);
  for (std::int64_t size : {1, 3, 4, 10}) {
    SCOPED_TRACE(size);
    std::vector<std::string> forward;
    auto page = dao->historyPageAfter("bob", std::nullopt, size, upTo);
    while (!page.messages.empty()) {
      ASSERT_EQ(page.messages.size(), page.positions.size());
      EXPECT_EQ(idsOf(page.messages), idsOf(dao->historyPageAtOffset("bob", std::int64_t(forward.size()), size, upTo)
                                                .messages));
      for (const auto& id : idsOf(page.messages)) forward.push_back(id);
      page = dao->historyPageAfter("bob", page.positions.back(), size, upTo);
    }
    EXPECT_EQ(forward, all);

    std::vector<std::string> backward;
    page = dao->historyPageBefore("bob", std::nullopt, size, upTo);
    while (!page.messages.empty()) {
      auto ids = idsOf(page.messages);
      backward.insert(backward.begin(), ids.begin(), ids.end());
      page = dao->historyPageBefore("bob", page.positions.front(), size, upTo);
    }
    EXPECT_EQ(backward, all);
  }
}

// A jump to any page, anywhere in a history of several days, gives the page
// counted from the oldest message: undated messages first, messages sharing
// a second or a minute, and messages stored, stored again or removed after
// the viewer's mark (in the very minutes and days of the history).
TEST_F(StoreHistoryTest, AJumpGivesThePageCountedFromTheOldest) {
  RecordList<Message> list;
  for (int i = 0; i < 150; ++i) {
    // Three days, a few minutes each, several messages a minute, some in one second.
    const Date when = kMorning + (i % 3) * 86400 + (i % 7) * 60 + (i % 5 == 0 ? 0 : i % 11);
    auto m = historyMessage("m" + std::to_string(i), i % 37 == 3 ? std::nullopt : std::optional<Date>(when));
    list.push_back(m);
  }
  store("bob", list);
  store("carol", {historyMessage("c0", kMorning), historyMessage("c1", kMorning + 86400)});
  const std::int64_t upTo = dao->lastMessageRowID();
  store("bob", {historyMessage("late", kMorning + 60), historyMessage("late-undated", std::nullopt),
                historyMessage("m7", kMorning + 86400 + 120)});  // m7 stored again: past the mark
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.run("DELETE FROM Message WHERE MessageID = ?", {std::string("m20")});
  }));
  ASSERT_EQ(spansDiffering(), "");

  std::vector<std::string> all;
  dao->read([&](SqliteDatabase& db) {
    db.query("SELECT MessageID FROM Message WHERE ConversationID = ? AND rowid <= ? ORDER BY DateTime, rowid",
             {std::string("bob"), upTo}, [&](const SqlRow& row) { all.push_back(*row.text("MessageID")); });
  });
  ASSERT_EQ(all.size(), 148u);
  for (std::int64_t size : {1, 4, 10}) {
    for (std::int64_t offset = 0; offset <= std::int64_t(all.size()); ++offset) {
      SCOPED_TRACE(testing::Message() << "size " << size << " offset " << offset);
      const auto end = std::min<std::size_t>(all.size(), std::size_t(offset + size));
      const std::vector<std::string> expected(all.begin() + offset, all.begin() + std::ptrdiff_t(end));
      const auto page = dao->historyPageAtOffset("bob", offset, size, upTo);
      ASSERT_EQ(idsOf(page.messages), expected);
      ASSERT_EQ(page.positions.size(), page.messages.size());
    }
  }
}

TEST_F(StoreHistoryTest, MessagesStoredAfterTheMarkStayOut) {
  store("bob", {historyMessage("a", kMorning), historyMessage("b", kMorning + 60)});
  const std::int64_t upTo = dao->lastMessageRowID();
  store("bob", {historyMessage("later", kMorning + 120, "abc later"), historyMessage("undated-later", std::nullopt, "abc")});
  EXPECT_EQ(idsOf(dao->historyPageBefore("bob", std::nullopt, 10, upTo).messages), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(idsOf(dao->historyPageAfter("bob", std::nullopt, 10, upTo).messages), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(searchAll("bob", "abc", upTo).empty());
  // A status change keeps the row (and so its place in the history).
  ASSERT_TRUE(dao->updateMessageWithStatus("a", MsgStatusFailed));
  EXPECT_EQ(dao->historyPageAfter("bob", std::nullopt, 1, upTo).messages.at(0)->status, MsgStatusFailed);
}

TEST_F(StoreHistoryTest, SearchIsACaseSensitiveSubstringOfTheConversation) {
  auto noContent = historyMessage("none", kMorning);
  noContent->content.reset();
  store("bob", {historyMessage("lower", kMorning + 1, "xabcx"), historyMessage("upper", kMorning + 2, "ABC"), noContent,
                historyMessage("again", kMorning + 3, "abc at the start"), historyMessage("wild", kMorning + 4, "50 percent a_c")});
  store("carol", {historyMessage("other", kMorning, "abc")});
  const auto [upTo, count] = dao->historyExtent("bob");
  EXPECT_EQ(count, 5);
  struct Case {
    std::string text;
    std::vector<std::string> found;
  } cases[] = {
      {"abc", {"lower", "again"}},
      {"ABC", {"upper"}},
      {"", {}},
      // Nothing in the text is a pattern.
      {"50%", {}},
      {"a_c", {"wild"}},
      {"%", {}},
      {"x'; DROP TABLE Message; --", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(searchAll("bob", c.text, upTo), c.found);
    EXPECT_EQ(searchAll("bob", c.text, upTo, 1), c.found);
  }
}

// A long history with undated messages (more than a stretch of them) and
// many sharing a second, stored out of time order: the search's pages, of
// any size, joined are the matches in the paging order, each once, also
// where pages and stretches end in the middle of a second.
TEST_F(StoreHistoryTest, SearchPagesJoinedAreTheMatchesInPagingOrder) {
  constexpr int kUndated = QZDAO::kSearchStretch + 300;
  constexpr int kDated = 2 * QZDAO::kSearchStretch + 500;
  RecordList<Message> list;
  for (int i = 0; i < kUndated + kDated; ++i) {
    const bool undated = i < kUndated;
    // Dated ones go backwards in time, five to a second.
    auto m = historyMessage("m" + std::to_string(i), undated ? std::nullopt : std::optional<Date>(kMorning + (kDated - i) / 5),
                     (i % 7 == 0 || i % 1000 < 3) ? "a hit " + std::to_string(i) : "a miss " + std::to_string(i));
    list.push_back(m);
  }
  ASSERT_TRUE(dao->addMessagesToConversation(list, "bob"));
  store("carol", {historyMessage("c-hit", kMorning, "a hit too")});
  const std::int64_t upTo = dao->historyExtent("bob").upTo;
  store("bob", {historyMessage("later-hit", kMorning, "a hit after the mark")});

  std::vector<std::string> expected;
  for (const auto& m : dao->getRecordMessagesWithIdPageIndex("bob", 0, 100000))
    if (m->content && m->content->find("hit") != std::string::npos && m->messageID != "later-hit")
      expected.push_back(*m->messageID);
  ASSERT_GT(expected.size(), 1500u);
  for (std::int64_t limit : {7, 20, 5000}) {
    SCOPED_TRACE(limit);
    EXPECT_EQ(searchAll("bob", "hit", upTo, limit), expected);
  }
  // A text found nowhere walks the whole history and ends with an empty page.
  EXPECT_TRUE(searchAll("bob", "absent", upTo, 20).empty());
}

// How many stretches of searches the store has walked: each finds its end
// with the one statement that reads "LIMIT 1 OFFSET".
int stretchesRun(QZDAO& store) {
  int runs = 0;
  store.read([&](SqliteDatabase& db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s))
      if (std::string(sqlite3_sql(s)).find("LIMIT 1 OFFSET") != std::string::npos)
        runs += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_RUN, 0);
  });
  return runs;
}

// A search never holds the store: between its stretches others' statements
// run, even while the main loop that queues its next stretch is busy; and a
// cancelled search hands nothing over, whenever it is cancelled.
TEST_F(StoreHistoryTest, ASearchLetsOthersThroughAndACancelledOneHandsNothingOver) {
  QZDAO store(world.loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
  ASSERT_TRUE(store.initDatabaseInFolder(folderFor("threaded")));
  RecordList<Message> list;
  for (int i = 0; i < 4 * QZDAO::kSearchStretch; ++i)
    list.push_back(historyMessage("m" + std::to_string(i), kMorning + i, i == 4 * QZDAO::kSearchStretch - 1 ? "needle" : "hay"));
  ASSERT_TRUE(store.addMessagesToConversation(list, "bob"));
  const std::int64_t upTo = store.historyExtent("bob").upTo;
  auto runUntil = [&](const std::function<bool()>& done) {
    for (int spins = 0; spins < 1000000 && !done(); ++spins) {
      world.loop.runUntilIdle();
      std::this_thread::yield();
    }
  };

  std::optional<QZDAO::HistorySearchPage> page;
  store.searchHistoryPage("bob", "needle", std::nullopt, 20, upTo, nullptr,
                          [&](QZDAO::HistorySearchPage p) { page = std::move(p); });
  // The main loop does not turn here, so the search goes no further than its
  // first stretch, and this statement gets through after that one stretch.
  EXPECT_EQ(store.numOfMessageWithConID("bob"), 4 * QZDAO::kSearchStretch);
  const int first = stretchesRun(store);  // the undated messages (none) and the first dated stretch
  EXPECT_LE(first, 2);
  EXPECT_FALSE(page);
  runUntil([&] { return page.has_value(); });
  ASSERT_TRUE(page);
  EXPECT_GE(stretchesRun(store), first + 3);
  EXPECT_EQ(idsOf(page->messages), (std::vector<std::string>{"m" + std::to_string(4 * QZDAO::kSearchStretch - 1)}));

  // Cancelled at once, after its first stretch, or after its page is ready
  // but before the main loop hands it over.
  for (int turns : {0, 1, 2}) {
    SCOPED_TRACE(turns);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    bool handed = false;
    store.searchHistoryPage("bob", turns == 2 ? "hay" : "needle", std::nullopt, 20, upTo, cancelled,
                            [&](QZDAO::HistorySearchPage) { handed = true; });
    if (turns > 0) store.numOfUsers();  // the first stretch has run
    *cancelled = true;
    bool later = false;
    store.searchHistoryPage("bob", "needle", std::nullopt, 20, upTo, nullptr, [&](QZDAO::HistorySearchPage) { later = true; });
    runUntil([&] { return later; });
    EXPECT_TRUE(later);
    EXPECT_FALSE(handed);
  }
}

// The totals the viewer pages by stay equal to counting the rows, whatever
// writes the store makes: new messages, a message stored again under its ID
// (in the same or another conversation), one without a conversation, a
// conversation's messages removed, and a statement that fails.
TEST_F(StoreHistoryTest, TheKeptTotalsFollowEveryWrite) {
  auto totalsMatch = [&] {
    for (const char* conversation : {"bob", "carol", "dave"}) {
      SCOPED_TRACE(conversation);
      EXPECT_EQ(dao->historyExtent(conversation).count, dao->numOfMessageWithConID(conversation));
    }
    EXPECT_EQ(spansDiffering(), "");
  };
  store("bob", {historyMessage("a", kMorning), historyMessage("b", kMorning + 1), historyMessage("c", std::nullopt)});
  store("carol", {historyMessage("x", kMorning)});
  EXPECT_EQ(dao->historyExtent("bob").count, 3);
  totalsMatch();

  store("bob", {historyMessage("a", kMorning + 5, "edited")});  // stored again: no new message
  EXPECT_EQ(dao->historyExtent("bob").count, 3);
  store("carol", {historyMessage("b", kMorning)});  // the same ID now filed under carol
  EXPECT_EQ(dao->historyExtent("bob").count, 2);
  EXPECT_EQ(dao->historyExtent("carol").count, 2);
  totalsMatch();

  ASSERT_TRUE(dao->addMessagesToConversation({historyMessage("lost", kMorning)}, std::nullopt));
  EXPECT_EQ(dao->historyExtent(std::nullopt).count, 0);
  // A plain insert that breaks the key changes nothing, totals included.
  EXPECT_FALSE(dao->write([](SqliteDatabase& db) {
    return db.run("INSERT INTO Message (MessageID, ConversationID) VALUES (?, ?)",
                  {std::string("a"), std::string("dave")});
  }));
  totalsMatch();
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.run("UPDATE Message SET ConversationID = ? WHERE MessageID = ?", {std::string("dave"), std::string("x")});
  }));
  EXPECT_EQ(dao->historyExtent("dave").count, 1);
  totalsMatch();
  // A message moved in time, and to no time at all.
  ASSERT_TRUE(dao->write([](SqliteDatabase& db) {
    return db.run("UPDATE Message SET DateTime = ? WHERE MessageID = ?",
                  {std::string("2015-03-02 10:00:00"), std::string("x")}) &&
           db.run("UPDATE Message SET DateTime = NULL WHERE MessageID = ?", {std::string("b")});
  }));
  totalsMatch();

  ASSERT_TRUE(dao->removeAllMessageByConversationID("bob"));
  EXPECT_EQ(dao->historyExtent("bob").count, 0);
  totalsMatch();
  EXPECT_EQ(dao->historyExtent("nobody").count, 0);
  EXPECT_EQ(dao->historyExtent("nobody").upTo, dao->lastMessageRowID());
}

}  // namespace
