// A server delivers at least once: a message whose acknowledgement it did
// not see comes again with the same ID and a new ack value, on the same
// connection, after a reconnect or after the client started again over the
// same store. The client fetches and acknowledges every notice, and files
// each message once.
#include <gtest/gtest.h>

#include <algorithm>

#include "ConversationFixture.h"
#include "core/TextExtensions.h"
#include "data/CallControl.h"

using namespace convtest;

namespace {

enum class Delivery { SameConnection, AfterReconnect, AfterRestart };

struct Kind {
  const char* name;
  peer::PeerMessage message;
  // What one delivery leaves: stored rows (messages, or the announcement),
  // unread in the conversation, delegate calls, local notices, read
  // receipts, rings.
  std::vector<std::string> conversations;
  int storedRows, unread, received, alerts, receipts, rings;
};

peer::PeerMessage fromBob(const std::string& id, const std::string& wireType, const std::string& body) {
  peer::PeerMessage m;
  m.id = id;
  m.wireType = wireType;
  m.body = body;
  return m;
}

peer::PeerMessage fromMe(const std::string& id, const std::string& wireType, const std::string& receivers) {
  peer::PeerMessage m = fromBob(id, wireType, peer::PeerMessage::vkfText("sent from my phone"));
  m.sender = "me";
  m.senderName = "Me";
  m.receiveUsers = receivers;
  return m;
}

std::vector<Kind> kinds() {
  peer::PeerMessage console = fromBob("C-1", "3", "Maintenance tonight");
  console.sender = "admin";
  console.senderName = "Admin";
  console.contentType = "Text/Text";
  peer::PeerMessage call = fromBob("V-1", "10086", data::CallControl::requestContent(false, "0123456789ABCDEF0123456789ABCDEF"));
  call.contentType = "Text/Text";
  call.receiveUsers = "me;Me";
  return {
      {"a chat message", fromBob("M-1", "0", peer::PeerMessage::vkfText("hello")), {"bob"}, 1, 1, 1, 1, 1, 0},
      {"an own copy to one receiver", fromMe("M-2", "0", "bob;Bob"), {"bob"}, 1, 0, 1, 0, 0, 0},
      {"an own copy to several", fromMe("M-3", "1", "bob;Bob|Carol;Carol"), {"bob", "carol"}, 2, 0, 2, 0, 0, 0},
      {"a console announcement already read", console, {}, 1, 0, 0, 0, 0, 0},
      {"a call request", call, {}, 0, 0, 0, 0, 0, 1},
  };
}

}  // namespace

class ConversationRedelivery : public ConversationFixture {
 protected:
  void reconnect() {
    server.close();
    world.loop.runUntilIdle();
    ASSERT_FALSE(network.isConnected());
    ASSERT_TRUE(network.connectionToServer(kHost, kPort));
    world.loop.runUntilIdle();
    ASSERT_TRUE(network.isConnected());
    app.setUserStatus(core::UserStatusOnline);
    network.startCheckSendQueue();
  }
  // The program ends and starts again over the same store: nothing of the
  // session is left in memory.
  void restart() {
    manager.clean();
    store.closeDatabase();
    reconnect();
    ASSERT_TRUE(store.initDatabaseInFolder(xdg.dataHome() / "db"));
    manager.loadAllConversation();
  }
  int verbsNaming(const char* verb, const std::string& value, std::size_t from) const {
    const auto& got = server.received();
    return static_cast<int>(std::count_if(got.begin() + static_cast<std::ptrdiff_t>(from), got.end(),
                                          [&](const core::KvxCommand& c) { return c.cmdName == verb && c.GetArg(1) == value; }));
  }
  int storedRowsOf(const Kind& kind) {
    if (kind.message.wireType == "3") return static_cast<int>(store.loadAllAnnouncement().size());
    int rows = 0;
    for (const auto& id : kind.conversations) rows += storedMessages(id);
    return rows;
  }
  std::int32_t unreadOf(const Kind& kind) {
    std::int32_t unread = 0;
    for (const auto& id : kind.conversations) {
      auto stored = store.getConversationWithID(id);
      if (stored) unread += stored->unreadMsgCount;
      if (auto held = manager.conversationWithCustomerGID(id); held && stored) {
        EXPECT_EQ(held->unreadMsgCount, stored->unreadMsgCount);
      }
    }
    return unread;
  }
};

TEST_F(ConversationRedelivery, EachDeliveryAgainFindsTheMessageItHolds) {
  delegate->sendReceipts = true;
  for (Delivery delivery : {Delivery::SameConnection, Delivery::AfterReconnect, Delivery::AfterRestart}) {
    for (const Kind& kind : kinds()) {
      SCOPED_TRACE(std::string(kind.name) + " / delivery " + std::to_string(static_cast<int>(delivery)));
      // A fresh account for each case.
      restart();
      for (const auto& c : store.getAllConversations()) manager.removeConversationByID(c->conversationID);
      store.clearAllAnnouncement();
      delegate->received.clear();
      localNotices.clear();
      presenter.shown.clear();
      const std::size_t receiptsBefore = center.readReceipts().size();
      const std::size_t sentBefore = server.received().size();

      peer::PeerMessage m = kind.message;
      m.id += "-" + std::to_string(static_cast<int>(delivery));  // IDs the account has not met before
      m.ack = "ACK-first";
      receive(m);
      if (m.wireType == "3") {
        store.updateAnnouncementReaded(m.id);
        manager.loadAllAnnouncement();
      }
      if (m.wireType == "10086") manager.callEnded();  // the call was answered and is over

      if (delivery == Delivery::AfterReconnect) reconnect();
      if (delivery == Delivery::AfterRestart) restart();
      posted.clear();
      m.ack = "ACK-again";
      receive(m);

      EXPECT_EQ(storedRowsOf(kind), kind.storedRows);
      EXPECT_EQ(unreadOf(kind), kind.unread);
      EXPECT_EQ(static_cast<int>(delegate->received.size()), kind.received);
      EXPECT_EQ(static_cast<int>(localNotices.size()), kind.alerts);
      EXPECT_EQ(static_cast<int>(center.readReceipts().size() - receiptsBefore), kind.receipts);
      EXPECT_EQ(static_cast<int>(presenter.shown.size()), kind.rings);
      EXPECT_TRUE(posted.empty()) << "the second delivery posts nothing";
      if (m.wireType == "3") {
        auto stored = store.loadAllAnnouncement();
        ASSERT_EQ(stored.size(), 1u);
        EXPECT_TRUE(stored[0]->isRead) << "its read state stays";
      }
      // Every notice is fetched and acknowledged all the same.
      EXPECT_EQ(verbsNaming("RCM", m.id, sentBefore), 2);
      EXPECT_EQ(verbsNaming("ACK", "ACK-first", sentBefore), 1);
      EXPECT_EQ(verbsNaming("ACK", "ACK-again", sentBefore), 1);
      manager.callEnded();
    }
  }
}

// Deleting a chat remembers its messages' IDs apart from the IDs of the
// call- and group-control messages, each kind with its own bound: a chat of
// more than a thousand messages, deleted, crowds out no call request (one
// delivered again does not ring), and its messages delivered again do not
// bring it back.
TEST_F(ConversationRedelivery, ADeletedLongChatLetsNoCallRingAgainAndDoesNotComeBack) {
  peer::PeerMessage call = fromBob("V-LONG", "10086", data::CallControl::requestContent(false, "0123456789ABCDEF0123456789ABCDEF"));
  call.contentType = "Text/Text";
  call.receiveUsers = "me;Me";
  call.ack = "ACK-call";
  receive(call);
  ASSERT_EQ(presenter.shown.size(), 1u);
  manager.callEnded();

  receive(fromBob("M-NEWEST", "0", peer::PeerMessage::vkfText("the newest")));
  data::RecordList<data::Message> older;
  for (int i = 0; i < 1200; ++i) {
    auto m = std::make_shared<data::Message>();
    m->messageID = "M-" + std::to_string(i);
    m->destinationID = std::string("bob");
    m->sendID = std::string("bob");
    m->contextType = std::string("Text/Vkf");
    m->content = peer::PeerMessage::vkfText("older " + std::to_string(i));
    m->dateTime = 1425168000 + i;
    older.push_back(std::move(m));
  }
  ASSERT_TRUE(store.addMessagesToConversation(older, std::string("bob")));
  ASSERT_EQ(storedMessages("bob"), 1201);
  manager.removeConversationByID(std::string("bob"));
  world.loop.runUntilIdle();
  ASSERT_EQ(storedMessages("bob"), 0);

  restart();
  presenter.shown.clear();
  delegate->received.clear();
  call.ack = "ACK-call-again";
  receive(call);
  EXPECT_TRUE(presenter.shown.empty()) << "the call request rang again";
  for (const char* id : {"M-NEWEST", "M-1199", "M-0"}) {
    peer::PeerMessage again = fromBob(id, "0", peer::PeerMessage::vkfText("again"));
    again.ack = std::string("ACK-again-") + id;
    receive(again);
  }
  EXPECT_EQ(storedMessages("bob"), 0);
  EXPECT_FALSE(store.getConversationWithID(std::string("bob")));
  EXPECT_FALSE(manager.conversationWithCustomerGID(std::string("bob")));
  EXPECT_TRUE(delegate->received.empty());
  for (const char* ack : {"ACK-call-again", "ACK-again-M-NEWEST", "ACK-again-M-1199", "ACK-again-M-0"})
    EXPECT_EQ(verbsNaming("ACK", ack, 0), 1) << ack;
}
