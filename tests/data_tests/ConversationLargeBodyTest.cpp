// Received messages whose bodies are read on the pool: filed once read, in
// the order the messages came, acknowledged only then, once however often
// they are delivered meanwhile, and not at all when the session ends first.
#include <gtest/gtest.h>

#include "ConversationFixture.h"

using namespace convtest;

namespace {

// A mixed body over the size read on the pool: a text, forty thousand
// mentions and a file.
std::string largeMixedBody() {
  std::string body = R"(<VKF><Font name="f" size="13" clr="0" flags="0" /><Text>see </Text>)";
  for (int i = 0; i < 40000; ++i) body += "<at>u;U</at>";
  body += R"(<File name="r.pdf" size="9" fshost="h" filetype="0" type="1">r.pdf;G1</File></VKF>)";
  return body;
}

peer::PeerMessage fromMallory(const std::string& id, const std::string& body) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.sender = "mallory";
  m.senderName = "Mallory";
  m.body = body;
  return m;
}

std::vector<std::string> messageIDs(const std::vector<std::shared_ptr<data::Message>>& messages) {
  std::vector<std::string> ids;
  for (const auto& m : messages) ids.push_back(m->messageID.value_or("-"));
  return ids;
}

}  // namespace

class ConversationLargeBody : public ConversationFixture {};

TEST_F(ConversationLargeBody, ALargeBodyIsReadOnThePoolAndTheMessagesAreFiledInTheOrderTheyCame) {
  const std::string body = largeMixedBody();
  ASSERT_GE(body.size(), data::ConversationManager::kBodyReadOnPool);
  pool.holding = true;
  receive(fromMallory("BIG", body));
  receive(fromMallory("SMALL", peer::PeerMessage::vkfText("and a short one")));
  // The large body is being read; the short message waits behind it.
  EXPECT_EQ(pool.jobs, 1);
  EXPECT_EQ(manager.receiptsWaiting(), 2u);
  EXPECT_EQ(storedMessages("mallory"), 0);
  EXPECT_TRUE(delegate->received.empty());
  EXPECT_EQ(sentNaming("ACK", "ACK-BIG") + sentNaming("ACK", "ACK-SMALL"), 0);

  pool.release();
  settle();
  EXPECT_EQ(manager.receiptsWaiting(), 0u);
  EXPECT_EQ(storedMessages("mallory"), 2);
  EXPECT_EQ(messageIDs(delegate->received), (std::vector<std::string>{"BIG", "SMALL"}));
  auto conversation = manager.conversationWithCustomerGID(std::string("mallory"));
  ASSERT_TRUE(conversation);
  EXPECT_EQ(messageIDs(conversation->messages), (std::vector<std::string>{"BIG", "SMALL"}));
  EXPECT_EQ(conversation->unreadMsgCount, 2);
  EXPECT_EQ(sentNaming("ACK", "ACK-BIG"), 1);
  EXPECT_EQ(sentNaming("ACK", "ACK-SMALL"), 1);

  // Read as any body is, and shown from the store as it was read.
  const auto& big = delegate->received.front();
  EXPECT_EQ(big->msgType, data::MsgTypeMixed);
  EXPECT_EQ(big->status, data::MsgStatusNew);
  ASSERT_EQ(big->mixArray.size(), 2u);
  EXPECT_EQ(big->mixArray[0].fileInfo, "see " + [] {
    std::string mentions;
    for (int i = 0; i < 40000; ++i) mentions += "@U";
    return mentions;
  }());
  EXPECT_EQ(big->content, body);
  auto page = store.getMessagesWithId(std::string("mallory"));
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]->mixArray, big->mixArray);
  EXPECT_EQ(page[0]->mMessageFileArr.size(), big->mMessageFileArr.size());
}

TEST_F(ConversationLargeBody, AMessageDeliveredAgainWhileItsBodyIsReadIsFiledOnceAndBothNoticesAcknowledged) {
  pool.holding = true;
  peer::PeerMessage m = fromMallory("BIG", largeMixedBody());
  receive(m);
  m.ack = "ACK-BIG-AGAIN";
  receive(m);
  EXPECT_EQ(pool.jobs, 1);
  pool.release();
  settle();
  EXPECT_EQ(storedMessages("mallory"), 1);
  EXPECT_EQ(delegate->received.size(), 1u);
  EXPECT_EQ(sentNaming("ACK", "ACK-BIG"), 1);
  EXPECT_EQ(sentNaming("ACK", "ACK-BIG-AGAIN"), 1);
}

TEST_F(ConversationLargeBody, AMessageStillBeingReadWhenTheSessionEndsIsNeitherFiledNorAcknowledged) {
  pool.holding = true;
  receive(fromMallory("BIG", largeMixedBody()));
  manager.clean();
  pool.release();
  settle();
  EXPECT_EQ(storedMessages("mallory"), 0);
  EXPECT_TRUE(delegate->received.empty());
  EXPECT_EQ(sentNaming("ACK", "ACK-BIG"), 0);
  EXPECT_EQ(manager.receiptsWaiting(), 0u);
}

// A temporary group keyed by its members: a message that waited behind the
// group's first one joins the conversation that one started, however the
// server orders the members.
TEST_F(ConversationLargeBody, AMessageThatWaitedJoinsTheTemporaryGroupTheMessageBeforeItStarted) {
  pool.holding = true;
  peer::PeerMessage first = fromMallory("T1", largeMixedBody());
  first.wireType = "8";
  first.receiveUsers = "me;Me|mallory;Mallory|carol;Carol";
  peer::PeerMessage second = fromMallory("T2", peer::PeerMessage::vkfText("me too"));
  second.wireType = "8";
  second.receiveUsers = "carol;Carol|me;Me|mallory;Mallory";
  receive(first);
  receive(second);
  pool.release();
  settle();
  ASSERT_EQ(delegate->received.size(), 2u);
  EXPECT_EQ(delegate->received[0]->destinationID, delegate->received[1]->destinationID);
  EXPECT_EQ(store.getAllConversations().size(), 1u);
  EXPECT_EQ(storedMessages(delegate->received[0]->destinationID.value_or("")), 2);
}
