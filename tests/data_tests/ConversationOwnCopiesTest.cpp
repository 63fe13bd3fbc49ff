// An own message sent to several people from another device: its body is
// read once, as any body is (on the pool when large), each receiver's sent
// record is made from that read, the records are filed in the order the
// messages came, and the records of one message are bounded by the bytes
// they take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "ConversationFixture.h"

using namespace convtest;

namespace {

constexpr std::size_t kLarge = data::ConversationManager::kBodyReadOnPool;

// A "Text/Vkf" body of exactly `size` bytes: one text piece, and a file
// piece after it when `withFile`.
std::string vkfBodyOf(std::size_t size, bool withFile) {
  const std::string head = R"(<VKF><Font name="f" size="13" clr="0" flags="0" /><Text>)";
  const std::string tail =
      std::string("</Text>") +
      (withFile ? R"(<File name="r.pdf" size="9" fshost="h" filetype="0" type="1">r.pdf;G1</File>)" : "") + "</VKF>";
  return head + std::string(size - head.size() - tail.size(), 'q') + tail;
}

// The i-th receiver's account: `prefix` and three digits.
std::string receiver(const std::string& prefix, int i) {
  char account[32];
  std::snprintf(account, sizeof account, "%s%03d", prefix.c_str(), i);
  return account;
}

// "p001;Person 1|p002;Person 2|..." for the first `count` receivers.
std::string receiversText(const std::string& prefix, int count) {
  std::string text;
  for (int i = 1; i <= count; ++i)
    text += (text.empty() ? "" : "|") + receiver(prefix, i) + ";Person " + std::to_string(i);
  return text;
}

peer::PeerMessage message(const std::string& id, const std::string& sender, const std::string& body) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.sender = sender;
  m.senderName = sender;
  m.body = body;
  return m;
}

peer::PeerMessage toSeveral(const std::string& id, const std::string& body, const std::string& receivers) {
  peer::PeerMessage m = message(id, "me", body);
  m.wireType = "1";
  m.senderName = "Me";
  m.receiveUsers = receivers;
  return m;
}

}  // namespace

class ConversationOwnCopies : public ConversationFixture {};

TEST_F(ConversationOwnCopies, AnOwnMessageToTwentyIsReadOnceOffTheMainThreadAndFiledAfterAnEarlierLargeBody) {
  struct Case {
    const char* name;
    bool withFile;
    const char* prefix;
  };
  for (const Case& c : {Case{"a long text", false, "t"}, Case{"a mixed body with a file", true, "m"}}) {
    SCOPED_TRACE(c.name);
    const std::string prefix = c.prefix;
    const std::string body = vkfBodyOf(kLarge, c.withFile);
    const int jobsBefore = pool.jobs;
    const platform::WorkCounts poolBefore = pool.counted;
    const platform::WorkCounts mainBefore = platform::workDone();
    delegate->received.clear();

    pool.holding = true;
    receive(message(prefix + "-BIG", "mallory", vkfBodyOf(2 * kLarge, true)));
    receive(toSeveral(prefix + "-MULTI", body, receiversText(prefix, 20)));
    // Both bodies are being read; nothing is filed before the earlier one.
    EXPECT_EQ(pool.jobs - jobsBefore, 2);
    EXPECT_EQ(manager.receiptsWaiting(), 2u);
    EXPECT_TRUE(delegate->received.empty());
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(storedMessages(receiver(prefix, i)), 0) << i;
    EXPECT_EQ(sentNaming("ACK", "ACK-" + prefix + "-MULTI"), 0);

    pool.release();
    settle();
    EXPECT_EQ(manager.receiptsWaiting(), 0u);
    const platform::WorkCounts main = platform::workDone() - mainBefore;
    const platform::WorkCounts off = pool.counted - poolBefore;
    EXPECT_EQ(main.xmlTexts, 0u) << "bodies read on the main thread";
    EXPECT_EQ(off.xmlTexts, 2u) << "one read for each body";

    // The earlier message first, then one sent record per receiver, in order.
    ASSERT_EQ(delegate->received.size(), 21u);
    EXPECT_EQ(delegate->received[0]->messageID, prefix + "-BIG");
    std::set<const data::Attachment*> attachments;
    for (int i = 1; i <= 20; ++i) {
      SCOPED_TRACE(i);
      const std::string chat = receiver(prefix, i);
      const auto& copy = delegate->received[static_cast<std::size_t>(i)];
      EXPECT_EQ(copy->destinationID, chat);
      EXPECT_EQ(copy->senderName, "Person " + std::to_string(i));
      EXPECT_EQ(copy->direction, data::MsgDirectionOut);
      EXPECT_TRUE(copy->isMoreDevieceMsg);
      if (c.withFile) {
        EXPECT_EQ(copy->msgType, data::MsgTypeMixed);
        EXPECT_EQ(copy->content, body);
        ASSERT_EQ(copy->mMessageFileArr.size(), 2u);
        const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&copy->mMessageFileArr[1]);
        ASSERT_TRUE(file && *file);
        EXPECT_EQ((*file)->attachmentGuid, "G1");
        // Each record's file is its own: a transfer marks it.
        EXPECT_TRUE(attachments.insert(file->get()).second);
      } else {
        EXPECT_EQ(copy->msgType, data::MsgTypeText);
        EXPECT_EQ(copy->content, std::string(static_cast<std::size_t>(std::count(body.begin(), body.end(), 'q')), 'q'));
      }
      EXPECT_EQ(storedMessages(chat), 1);
      auto conversation = manager.conversationWithCustomerGID(chat);
      ASSERT_TRUE(conversation);
      EXPECT_EQ(conversation->unreadMsgCount, 0);
    }
    EXPECT_EQ(sentNaming("ACK", "ACK-" + prefix + "-MULTI"), 1);

    // Each receiver's chat shows its record from that read, not by reading the body again.
    const std::size_t readBefore = store.largeBodiesRead();
    for (int i = 1; i <= 20; ++i) {
      auto page = store.getMessagesWithId(receiver(prefix, i));
      ASSERT_EQ(page.size(), 1u);
      EXPECT_EQ(page[0]->msgType, delegate->received[static_cast<std::size_t>(i)]->msgType);
      EXPECT_EQ(page[0]->mixArray, delegate->received[static_cast<std::size_t>(i)]->mixArray);
    }
    EXPECT_EQ(store.largeBodiesRead(), readBefore);
  }
}

// The records of one message take its body each and a record's bytes
// besides: a short text to a few hundred colleagues is filed, one record
// for each colleague however often named; past a body's own cap the
// message is dropped unread and acknowledged, as a malformed one is.
TEST_F(ConversationOwnCopies, TheRecordsOfOneMessageAreBoundedByTheBytesTheyTake) {
  using data::ConversationManager;
  const int pastTheBound = static_cast<int>(ConversationManager::kOwnCopiesMaxBytes /
                                            (kLarge + ConversationManager::kOwnCopyRecordBytes)) +
                           1;
  struct Case {
    const char* name;
    const char* prefix;
    std::string body;
    int receivers;
    bool filed;
  };
  for (const Case& c : {Case{"a short text to 300 colleagues", "c", peer::PeerMessage::vkfText("Lunch is served"), 300,
                             true},
                        Case{"256 KiB to one receiver past the bound", "b", vkfBodyOf(kLarge, false), pastTheBound,
                             false}}) {
    SCOPED_TRACE(c.name);
    const std::string prefix = c.prefix;
    const int jobsBefore = pool.jobs;
    const platform::WorkCounts mainBefore = platform::workDone();
    delegate->received.clear();
    // The first colleague named again, in another spelling.
    const std::string receivers = receiversText(prefix, c.receivers) + "|" + prefix + "001@Korvex.local;Person 1";
    receive(toSeveral(prefix + "-MULTI", c.body, receivers));

    const platform::WorkCounts main = platform::workDone() - mainBefore;
    EXPECT_EQ(sentNaming("ACK", "ACK-" + prefix + "-MULTI"), 1);
    EXPECT_EQ(manager.receiptsWaiting(), 0u);
    if (c.filed) {
      EXPECT_EQ(main.xmlTexts, 1u) << "one read for all the records";
      EXPECT_EQ(delegate->received.size(), static_cast<std::size_t>(c.receivers));
      for (int i = 1; i <= c.receivers; ++i) ASSERT_EQ(storedMessages(receiver(prefix, i)), 1) << i;
    } else {
      EXPECT_EQ(main.xmlTexts, 0u);
      EXPECT_EQ(pool.jobs, jobsBefore) << "read";
      EXPECT_TRUE(delegate->received.empty());
      EXPECT_EQ(storedMessages(receiver(prefix, 1)), 0);
      EXPECT_EQ(storedMessages(receiver(prefix, c.receivers)), 0);
      EXPECT_FALSE(manager.conversationWithCustomerGID(receiver(prefix, 1)));
    }
  }
}
