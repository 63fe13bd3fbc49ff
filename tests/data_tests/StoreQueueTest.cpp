/*
 * Tests the store's serial queue. Statements are prepared once per connection and reused. Calls
 * from several threads run one at a time, so a reader never sees part of a batch. A call made from
 * inside the queue's own work throws `NestedQueueCall` instead of waiting.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

#include "data_tests/StoreFixture.h"
#include "platform/ThreadQueues.h"

namespace {

using namespace data;

class StoreQueueTest : public storetest::StoreFixture {};

// Walks the connection's list of prepared statements with `sqlite3_next_stmt`, from inside `read`
// so the walk runs on the store's queue.
int statementsOn(QZDAO& store) {
  int n = 0;
  store.read([&](SqliteDatabase& db) {
    for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s; s = sqlite3_next_stmt(db.handle(), s)) ++n;
  });
  return n;
}

// One round of each call prepares its statements. After 50 more rounds with new IDs, the count
// must not have grown.
TEST_F(StoreQueueTest, StatementsArePreparedOncePerConnection) {
  open();
  auto m = std::make_shared<Message>();
  m->messageID = "m1";
  m->dateTime = 1425168000;
  ASSERT_TRUE(dao->addMessagesToConversation({m}, "bob"));
  dao->getMessagesWithId("bob");
  dao->increaseUnreadMsgCount("bob");
  int prepared = statementsOn(*dao);
  for (int i = 0; i < 50; ++i) {
    m->messageID = "m" + std::to_string(i);
    ASSERT_TRUE(dao->addMessagesToConversation({m}, "bob"));
    dao->getMessagesWithId("bob");
    dao->increaseUnreadMsgCount("bob");
  }
  EXPECT_EQ(statementsOn(*dao), prepared);
}

// Each of 4 threads writes 15 batches of 5 to its own conversation, so each ends with 75 messages.
// A count after a write that is not a multiple of 5 would mean a reader saw part of a batch.
TEST_F(StoreQueueTest, CallsFromManyThreadsRunOneAtATimeAndBatchesStayWhole) {
  // The production queue: a worker thread of its own.
  QZDAO store(world.loop, std::make_unique<platform::ThreadSerialQueue>("QZDAO"));
  ASSERT_TRUE(store.initDatabaseInFolder(folderFor("threads")));
  constexpr int kThreads = 4, kBatches = 15, kBatchSize = 5;
  std::atomic<bool> torn{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int b = 0; b < kBatches; ++b) {
        RecordList<Message> list;
        for (int i = 0; i < kBatchSize; ++i) {
          auto m = std::make_shared<Message>();
          m->messageID = std::to_string(t) + "-" + std::to_string(b) + "-" + std::to_string(i);
          m->dateTime = 1425168000 + b;
          list.push_back(m);
        }
        if (!store.addMessagesToConversation(list, "c" + std::to_string(t))) torn = true;
        // A reader never sees part of a batch.
        if (store.numOfMessageWithConID("c" + std::to_string(t)) % kBatchSize != 0) torn = true;
        store.getMessagesWithId("c" + std::to_string(t));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_FALSE(torn);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(store.numOfMessageWithConID("c" + std::to_string(t)), kBatches * kBatchSize);
  }
  // Work from inside the queue can't wait for the queue.
  EXPECT_THROW(store.read([&](SqliteDatabase&) { store.numOfUsers(); }), platform::NestedQueueCall);
}

}  // namespace
