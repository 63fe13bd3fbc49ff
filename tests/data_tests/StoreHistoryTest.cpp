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
  const std::int64_t upTo = dao->lastMessageRowID();
  EXPECT_EQ(dao->numOfMessageWithConID("bob", upTo), 13);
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
  EXPECT_EQ(dao->numOfMessageWithConID("bob", upTo), 2);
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
  const std::int64_t upTo = dao->lastMessageRowID();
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
  EXPECT_EQ(dao->numOfMessageWithConID("bob", upTo), 5);
}

}  // namespace
