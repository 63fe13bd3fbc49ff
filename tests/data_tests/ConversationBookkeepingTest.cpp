/*
 * Tests Conversation's bookkeeping. addMessage updates the unread count and the last message time
 * in memory and in the store. The paging methods load stored messages in pages of ten, either
 * stepping back from the oldest held message or jumping to an indexed page. The fixture fixes the
 * local time zone for the test and restores it afterwards, opens the store and registers
 * conversation "bob" before each test.
 */
#include <gtest/gtest.h>

#include "data/Conversation.h"
#include "data/MessageCodes.h"
#include "data_tests/StoreFixture.h"
#include "platform/Dates.h"

namespace {

using namespace data;

using storetest::idsOf;
using storetest::kMorning;

// Builds a finished message whose content equals its id; messages are incoming unless a direction
// is given.
std::shared_ptr<Message> conversationMessage(const std::string& id, Date when, std::uint64_t direction = MsgDirectionIn) {
  auto m = std::make_shared<Message>();
  m->messageID = id;
  m->direction = direction;
  m->status = MsgStatusDone;
  m->dateTime = when;
  m->content = id;
  return m;
}

// Ids from "m"+from up to but excluding "m"+to, e.g. names(15,25) is m15 to m24.
std::vector<std::string> names(int from, int to) {
  std::vector<std::string> ids;
  for (int i = from; i < to; ++i) ids.push_back("m" + std::to_string(i));
  return ids;
}

class ConversationBookkeepingTest : public storetest::StoreFixture {
 protected:
  void SetUp() override {
    // The previous zone is saved so TearDown can restore it and other tests keep their own local
    // time.
    previousZone_ = platform::localTimeZone();
    platform::setLocalTimeZone("Asia/Shanghai");
    open();
    conversation = std::make_shared<Conversation>();
    conversation->conversationID = "bob";
    ASSERT_TRUE(dao->addConversation(*conversation));
  }
  void TearDown() override { platform::setLocalTimeZone(previousZone_); }

  // Stores m0 to m(n-1) at kMorning plus i*secondsApart; passing 0 puts every message in the same
  // second.
  void storeMessages(int n, int secondsApart = 60) {
    RecordList<Message> list;
    for (int i = 0; i < n; ++i) list.push_back(conversationMessage("m" + std::to_string(i), kMorning + i * secondsApart));
    ASSERT_TRUE(dao->addMessagesToConversation(list, "bob"));
  }

  std::shared_ptr<Conversation> stored() { return dao->getConversationWithID("bob"); }

  std::shared_ptr<Conversation> conversation;
  std::string previousZone_;
};

TEST_F(ConversationBookkeepingTest, AReceivedMessageRaisesTheUnreadCountInMemoryAndStore) {
  auto in = conversationMessage("m1", kMorning + 5);
  conversation->addMessage(in);
  ASSERT_EQ(conversation->messages.size(), 1u);
  EXPECT_EQ(conversation->messages[0], in);
  EXPECT_EQ(conversation->unreadMsgCount, 1);
  EXPECT_EQ(conversation->lastMsgDateTime, kMorning + 5);
  EXPECT_EQ(stored()->unreadMsgCount, 1);
  EXPECT_EQ(stored()->lastMsgDateTime, kMorning + 5);
}

TEST_F(ConversationBookkeepingTest, SentAndOtherDeviceMessagesLeaveTheCountAlone) {
  conversation->addMessage(conversationMessage("m1", kMorning, MsgDirectionOut));
  auto fromOtherDevice = conversationMessage("m2", kMorning + 60, MsgDirectionIn);
  fromOtherDevice->isMoreDevieceMsg = true;
  conversation->addMessage(fromOtherDevice);
  EXPECT_EQ(conversation->unreadMsgCount, 0);
  EXPECT_EQ(stored()->unreadMsgCount, 0);
  EXPECT_EQ(conversation->lastMsgDateTime, kMorning + 60);
  EXPECT_EQ(stored()->lastMsgDateTime, kMorning + 60);
  // A null message is ignored: the count stays at two.
  conversation->addMessage(nullptr);
  EXPECT_EQ(conversation->messages.size(), 2u);
}

TEST_F(ConversationBookkeepingTest, AMessageWithoutATimeKeepsTheStoredTime) {
  conversation->addMessage(conversationMessage("m1", kMorning));
  auto undated = conversationMessage("m2", kMorning);
  undated->dateTime = std::nullopt;
  conversation->addMessage(undated);
  // The undated message clears the in-memory time but the stored time stays kMorning; the count
  // still rises to two.
  EXPECT_EQ(conversation->lastMsgDateTime, std::nullopt);
  EXPECT_EQ(conversation->unreadMsgCount, 2);
  EXPECT_EQ(stored()->lastMsgDateTime, kMorning);
  EXPECT_EQ(stored()->unreadMsgCount, 2);
}

TEST_F(ConversationBookkeepingTest, PagingBackFromNothingLoadsTheNewestPage) {
  storeMessages(25);
  // With nothing held the call returns nullopt and loads the newest ten, m15 to m24. Each later
  // call returns the oldest held id and prepends up to ten older messages: m5 to m14, then only m0
  // to m4.
  EXPECT_EQ(conversation->getMessageFormLastMessage(), std::nullopt);
  EXPECT_EQ(idsOf(conversation->messages), names(15, 25));
  EXPECT_EQ(conversation->getMessageFormLastMessage(), "m15");
  EXPECT_EQ(idsOf(conversation->messages), names(5, 25));
  EXPECT_EQ(conversation->getMessageFormLastMessage(), "m5");
  EXPECT_EQ(idsOf(conversation->messages), names(0, 25));
  // At the oldest stored message nothing changes.
  auto before = conversation->messages;
  EXPECT_EQ(conversation->getMessageFormLastMessage(), "m0");
  EXPECT_EQ(conversation->messages, before);
}

TEST_F(ConversationBookkeepingTest, PagingBackWithinOneSecondSkipsNothing) {
  // Paging must not drop messages that share the oldest held message's timestamp.
  storeMessages(23, 0);  // all in the same second
  conversation->getMessageFormLastMessage();
  // Page back until a page adds nothing.
  std::size_t held = 0;
  while (conversation->messages.size() != held) {
    held = conversation->messages.size();
    conversation->getMessageFormLastMessage();
  }
  EXPECT_EQ(idsOf(conversation->messages), names(0, 23));
}

TEST_F(ConversationBookkeepingTest, HistoryPagesOfTen) {
  storeMessages(25);
  // The first call loads the newest page whatever the index. After that, index i replaces the held
  // list with messages 10*i to 10*i+9 and returns the previous oldest id.
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(2), std::nullopt);
  EXPECT_EQ(idsOf(conversation->messages), names(15, 25));  // first call: the newest page
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(0), "m15");
  EXPECT_EQ(idsOf(conversation->messages), names(0, 10));
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(1), "m0");
  EXPECT_EQ(idsOf(conversation->messages), names(10, 20));
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(2), "m10");
  // Index 2 of 25 messages is a short page of five.
  EXPECT_EQ(idsOf(conversation->messages), names(20, 25));
  // Out of range either way: the held page stays.
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(3), "m20");
  EXPECT_EQ(conversation->getMessageFormLastMessageWithSmallArrayIndex(-1), "m20");
  EXPECT_EQ(idsOf(conversation->messages), names(20, 25));
}

TEST_F(ConversationBookkeepingTest, ThirtyMessagesMakeThreeFullPages) {
  storeMessages(30);
  conversation->getMessageFormLastMessageWithSmallArrayIndex(0);
  for (int page = 0; page < 3; ++page) {
    conversation->getMessageFormLastMessageWithSmallArrayIndex(page);
    EXPECT_EQ(idsOf(conversation->messages), names(page * 10, page * 10 + 10));
  }
  conversation->getMessageFormLastMessageWithSmallArrayIndex(3);
  // With exactly 30 messages index 3 is out of range, so the third page, m20 to m29, stays held.
  EXPECT_EQ(idsOf(conversation->messages), names(20, 30));
}

TEST_F(ConversationBookkeepingTest, WithoutAStoreOnlyMemoryChanges) {
  // With registration reset there is no store: the count and paging work from memory, and the
  // stored count stays zero.
  registration.reset();
  conversation->addMessage(conversationMessage("m1", kMorning));
  EXPECT_EQ(conversation->unreadMsgCount, 1);
  EXPECT_EQ(conversation->getMessageFormLastMessage(), "m1");
  EXPECT_EQ(conversation->messages.size(), 1u);
  EXPECT_EQ(stored()->unreadMsgCount, 0);
}

}  // namespace
