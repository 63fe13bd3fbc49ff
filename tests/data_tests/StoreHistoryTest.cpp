#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/MessageCodes.h"
#include "data_tests/StoreFixture.h"

namespace {

using namespace data;

constexpr Date kMorning = 1425168000;

std::shared_ptr<Message> message(const std::string& id, std::optional<Date> when, const std::string& content = "") {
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

std::vector<std::string> idsOf(const RecordList<Message>& messages) {
  std::vector<std::string> ids;
  for (const auto& m : messages) ids.push_back(m->messageID.value_or("(none)"));
  return ids;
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
      auto m = message("m" + std::to_string(i), kMorning + (12 - i) / 2);
      if (i % 4 == 1) m->dateTime.reset();
      list.push_back(m);
    }
    store("bob", {list.begin(), list.begin() + 6});
    store("carol", {message("c0", kMorning)});
    store("bob", {list.begin() + 6, list.end()});
    return idsOf(dao->getRecordMessagesWithIdPageIndex("bob", 0, 100));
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

TEST_F(StoreHistoryTest, MessagesStoredAfterTheMarkStayOut) {
  store("bob", {message("a", kMorning), message("b", kMorning + 60)});
  const std::int64_t upTo = dao->lastMessageRowID();
  store("bob", {message("later", kMorning + 120, "abc later"), message("undated-later", std::nullopt, "abc")});
  EXPECT_EQ(idsOf(dao->historyPageBefore("bob", std::nullopt, 10, upTo).messages), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(idsOf(dao->historyPageAfter("bob", std::nullopt, 10, upTo).messages), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(dao->searchMessagesWithId("bob", "abc", upTo).empty());
  // A status change keeps the row (and so its place in the history).
  ASSERT_TRUE(dao->updateMessageWithStatus("a", MsgStatusFailed));
  EXPECT_EQ(dao->historyPageAfter("bob", std::nullopt, 1, upTo).messages.at(0)->status, MsgStatusFailed);
}

TEST_F(StoreHistoryTest, SearchIsACaseSensitiveSubstringOfTheConversation) {
  auto noContent = message("none", kMorning);
  noContent->content.reset();
  store("bob", {message("lower", kMorning + 1, "xabcx"), message("upper", kMorning + 2, "ABC"), noContent,
                message("again", kMorning + 3, "abc at the start"), message("wild", kMorning + 4, "50 percent a_c")});
  store("carol", {message("other", kMorning, "abc")});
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
    EXPECT_EQ(idsOf(dao->searchMessagesWithId("bob", c.text, upTo)), c.found);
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
  };
  store("bob", {message("a", kMorning), message("b", kMorning + 1), message("c", std::nullopt)});
  store("carol", {message("x", kMorning)});
  EXPECT_EQ(dao->historyExtent("bob").count, 3);
  totalsMatch();

  store("bob", {message("a", kMorning + 5, "edited")});  // stored again: no new message
  EXPECT_EQ(dao->historyExtent("bob").count, 3);
  store("carol", {message("b", kMorning)});  // the same ID now filed under carol
  EXPECT_EQ(dao->historyExtent("bob").count, 2);
  EXPECT_EQ(dao->historyExtent("carol").count, 2);
  totalsMatch();

  ASSERT_TRUE(dao->addMessagesToConversation({message("lost", kMorning)}, std::nullopt));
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

  ASSERT_TRUE(dao->removeAllMessageByConversationID("bob"));
  EXPECT_EQ(dao->historyExtent("bob").count, 0);
  totalsMatch();
  EXPECT_EQ(dao->historyExtent("nobody").count, 0);
  EXPECT_EQ(dao->historyExtent("nobody").upTo, dao->lastMessageRowID());
}

}  // namespace
