#include <gtest/gtest.h>

#include "data_tests/StoreFixture.h"

namespace {

using namespace data;

class StoreQueryPlanTest : public storetest::StoreFixture {
 protected:
  void SetUp() override { open(); }

  std::string planOf(const std::string& sql, const std::vector<SqlValue>& values) {
    std::string plan;
    dao->read([&](SqliteDatabase& db) {
      EXPECT_TRUE(db.query("EXPLAIN QUERY PLAN " + sql, values,
                           [&](const SqlRow& row) { plan += row.text("detail").value_or("") + "\n"; }));
    });
    return plan;
  }
};

// Paging reads walk the conversation's index in order: no scan of the table
// and no sort of the whole conversation, so a page costs the same at any size.
TEST_F(StoreQueryPlanTest, MessagePagesUseTheConversationIndex) {
  const std::string conversation = "bob";
  struct Case {
    const char* name;
    std::string sql;
    std::vector<SqlValue> values;
  } cases[] = {
      {"newest", QZDAO::kNewestMessagesQuery, {conversation, std::int64_t{10}}},
      {"older",
       QZDAO::kOlderMessagesQuery,
       {conversation, std::string("2015-03-01 08:00:00"), std::int64_t{4}, std::int64_t{25}}},
      {"all", QZDAO::kAllMessagesQuery, {conversation}},
      {"history page", QZDAO::kHistoryPageQuery, {conversation, std::int64_t{10}, std::int64_t{20}}},
  };
  for (const auto& c : cases) {
    std::string plan = planOf(c.sql, c.values);
    EXPECT_NE(plan.find("USING INDEX MessageConversationDateTime (ConversationID=?"), std::string::npos)
        << c.name << ":\n" << plan;
    EXPECT_EQ(plan.find("TEMP B-TREE"), std::string::npos) << c.name << ":\n" << plan;
    EXPECT_EQ(plan.find("SCAN"), std::string::npos) << c.name << ":\n" << plan;
  }
  // The keyset page also bounds the range by time, not only by conversation.
  EXPECT_NE(planOf(QZDAO::kOlderMessagesQuery, cases[1].values).find("DateTime<?"), std::string::npos);
}

TEST_F(StoreQueryPlanTest, LookupsByKeyUseTheKeys) {
  EXPECT_NE(planOf("SELECT DateTime, rowid FROM Message WHERE MessageID = ?", {std::string("m1")})
                .find("USING INDEX sqlite_autoindex_Message_1 (MessageID=?)"),
            std::string::npos);
  EXPECT_NE(planOf("SELECT count(*) FROM Message Where ConversationID = ?", {std::string("bob")})
                .find("MessageConversationDateTime"),
            std::string::npos);
}

}  // namespace
