// The server keeps each message until the "ACK" of its notice and forgets it
// then: the client acknowledges a notice only once its message is held
// (filed and its store write on the disk) or handled and dropped on purpose,
// and never on a connection other than the one the notice came on.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "ConversationFixture.h"
#include "data/CallControl.h"

using namespace convtest;

namespace {

peer::PeerMessage fromBobToAcknowledge(const std::string& id, const std::string& wireType, const std::string& body) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.wireType = wireType;
  m.body = body;
  return m;
}

peer::PeerBoard canteenBoard(const std::string& id) {
  peer::PeerBoard board;
  board.id = id;
  board.subject = "Canteen";
  board.text = "Closed on Friday";
  return board;
}

// A program that ends in a child process: killed by SQLite's own update hook
// when it writes the chosen row (inside that write), its server's record of
// the acknowledgements it got passed up a pipe first, as they stand then.
struct ChildEnd {
  const char* table = nullptr;  // killed at the `killAt`-th row written to it; none: not killed
  std::int64_t killAt = 0;
  std::int64_t written = 0;
  int pipe = -1;
  const peer::FakeMessageCenter* server = nullptr;
};
ChildEnd gChildEnd;

void reportAcknowledgements() {
  std::string text;
  for (const auto& ack : gChildEnd.server->acks()) text += ack + "\n";
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = write(gChildEnd.pipe, text.data() + done, text.size() - done);
    if (n <= 0) _exit(5);
    done += static_cast<std::size_t>(n);
  }
  close(gChildEnd.pipe);
}

void killAtChosenRow(void*, int, const char*, const char* table, sqlite3_int64) {
  if (gChildEnd.table && std::strcmp(table, gChildEnd.table) == 0 && ++gChildEnd.written == gChildEnd.killAt) {
    reportAcknowledgements();
    raise(SIGKILL);
  }
}

int watchWrites(sqlite3* db, char**, const sqlite3_api_routines*) {
  sqlite3_update_hook(db, &killAtChosenRow, nullptr);
  return SQLITE_OK;
}

}  // namespace

class ConversationAcknowledgement : public ConversationFixture {
 protected:
  ConversationAcknowledgement() {
    // The server takes 2 s for each message reply.
    center.fetchReplyDelay = 2;
  }
  std::int64_t durableCommits() {
    std::int64_t turns = -1;
    store.read([&](data::SqliteDatabase& db) {
      db.query("SELECT Turn FROM DurableCommit", {}, [&](const data::SqlRow& row) { turns = row.int64At(0); });
    });
    return turns;
  }
  int acked(const std::string& value) const { return sentNaming("ACK", value); }
};

// Each kind of reply is acknowledged once handled, and not before its reply
// came: filed messages after the store made them durable, messages dropped
// on purpose at once.
TEST_F(ConversationAcknowledgement, ANoticeIsAcknowledgedOnlyOnceItsMessageIsHandled) {
  peer::PeerMessage call = fromBobToAcknowledge("V-1", "10086", data::CallControl::requestContent(false, "0123456789ABCDEF0123456789ABCDEF"));
  call.contentType = "Text/Text";
  call.receiveUsers = "me;Me";
  peer::PeerMessage console = fromBobToAcknowledge("C-1", "3", "Maintenance tonight");
  console.contentType = "Text/Text";
  peer::PeerMessage ownCopies = fromBobToAcknowledge("O-1", "1", peer::PeerMessage::vkfText("to both"));
  ownCopies.sender = "me";
  ownCopies.receiveUsers = "bob;Bob|carol;Carol";
  peer::PeerMessage lostTempGroup = fromBobToAcknowledge("T-1", "8", peer::PeerMessage::vkfText("where to?"));
  struct Case {
    const char* name;
    peer::PeerMessage message;
    int storedMessages;  // in the whole store afterwards
  };
  const std::vector<Case> cases = {
      {"a chat message", fromBobToAcknowledge("M-1", "0", peer::PeerMessage::vkfText("hello")), 1},
      {"an own message to two people", ownCopies, 3},
      {"a console announcement", console, 3},
      {"a call request", call, 3},
      {"an unknown kind", fromBobToAcknowledge("U-1", "99", "?"), 3},
      {"a file-client return", fromBobToAcknowledge("F-1", "0", "<FileClient> <RETURN CmdName=\"x\">"), 3},
      {"a temporary-group message without receivers", lostTempGroup, 3},
      {"a message held already", fromBobToAcknowledge("M-1", "0", peer::PeerMessage::vkfText("hello")), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peer::PeerMessage m = c.message;
    m.ack += "-" + std::to_string(center.acks().size());  // each delivery's own value
    const std::int64_t commitsBefore = durableCommits();
    center.deliver(m);
    world.loop.runFor(platform::seconds(1));
    EXPECT_GE(sentNaming("RCM", m.id), 1);
    EXPECT_EQ(acked(m.ack), 0) << "acknowledged before its reply came";
    world.loop.runFor(platform::seconds(3));
    EXPECT_EQ(acked(m.ack), 1);
    EXPECT_GT(durableCommits(), commitsBefore) << "acknowledged without the durable commit";
    EXPECT_EQ(center.waiting(), std::vector<std::string>{}) << "the server still holds it";
    std::int64_t stored = 0;
    for (const auto& conversation : store.getAllConversationIDs()) stored += storedMessages(conversation);
    EXPECT_EQ(stored, c.storedMessages);
    manager.callEnded();
  }
}

// A notice announced again while its reply is awaited adds its value; both
// go out once the message is held, and the second reply files nothing.
TEST_F(ConversationAcknowledgement, ANoticeAnnouncedAgainAddsItsValue) {
  peer::PeerMessage m = fromBobToAcknowledge("M-7", "0", peer::PeerMessage::vkfText("twice"));
  center.deliver(m);
  world.loop.runFor(platform::seconds(0.5));
  m.ack = "ACK-M-7-again";
  center.deliver(m);
  world.loop.runFor(platform::seconds(1.5));
  EXPECT_EQ(center.acks(), std::vector<std::string>{});
  settle();
  EXPECT_EQ(acked("ACK-M-7"), 1);
  EXPECT_EQ(acked("ACK-M-7-again"), 1);
  EXPECT_EQ(storedMessages("bob"), 1);
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 1);
}

// A reply lost with the link: no acknowledgement went out, so the server
// announces the message again after the next login and it arrives once.
TEST_F(ConversationAcknowledgement, AReplyLostWithTheLinkComesAgainAndIsFiledOnce) {
  peer::PeerMessage m = fromBobToAcknowledge("M-8", "0", peer::PeerMessage::vkfText("lost once"));
  center.deliver(m);
  world.loop.runFor(platform::seconds(1));
  ASSERT_EQ(sentNaming("RCM", "M-8"), 1);
  reconnect();  // before the reply
  EXPECT_EQ(storedMessages("bob"), 0);
  settle();
  EXPECT_EQ(sentNaming("RCM", "M-8"), 2);
  EXPECT_EQ(acked("ACK-M-8"), 1);
  EXPECT_EQ(storedMessages("bob"), 1);
  EXPECT_EQ(center.waiting(), std::vector<std::string>{});
  EXPECT_EQ(manager.noticeAcknowledgements().awaitedReplies(), 0u);
}

// A refusal of "RCM" and a reply the client cannot read answer the oldest
// request: that notice is acknowledged and is not fetched again at the next
// login; the request after it still finds its own reply.
TEST_F(ConversationAcknowledgement, ARefusedOrUnreadableReplyAcknowledgesTheOldestRequest) {
  center.fetchReplyDelay = 0;
  for (const bool unreadable : {false, true}) {
    SCOPED_TRACE(unreadable ? "a reply without ID" : "a refusal");
    const std::string refusedID = unreadable ? "X-2" : "X-1";
    peer::PeerMessage refused = fromBobToAcknowledge(refusedID, "0", peer::PeerMessage::vkfText("gone"));
    peer::PeerMessage next = fromBobToAcknowledge(refusedID + "-next", "0", peer::PeerMessage::vkfText("next"));
    if (unreadable) {
      // The server answers the request with a reply that names no message.
      server.onCommand("RCM", [this, next](const core::KvxCommand& c) {
        peer::PeerMessage blank = next;
        if (c.GetArg(1) == next.id) {
          server.sendNow(peer::FakeMessageCenter::messageReply(next).textForm(false, core::PercentEscaping::Doubled));
          return;
        }
        blank.id.clear();
        server.sendNow(peer::FakeMessageCenter::messageReply(blank).textForm(false, core::PercentEscaping::Doubled));
      });
    } else {
      center.refuseFetch(refusedID);
    }
    center.hold(refused);
    center.hold(next);
    center.announce(refused.id);
    center.announce(next.id);
    settle();
    EXPECT_EQ(acked(refused.ack), 1);
    EXPECT_EQ(acked(next.ack), 1);
    EXPECT_EQ(storedMessages("bob"), unreadable ? 2 : 1);
    EXPECT_EQ(center.waiting(), std::vector<std::string>{});
    const std::size_t before = server.received().size();
    reconnect();
    settle();
    EXPECT_EQ(sentNaming("RCM", refusedID, before), 0) << "fetched again after the login";
  }
}

// A group-control notice is acknowledged once the claim is decided, whichever
// way; decided after its connection ended, it sends nothing there, and the
// delivery announced again after the login is asked about again.
TEST_F(ConversationAcknowledgement, AGroupControlNoticeWaitsForItsClaim) {
  center.fetchReplyDelay = 0;
  directory.holdDecisions = true;
  directory.members["77"] = {"me", "bob"};
  peer::PeerMessage rename = fromBobToAcknowledge("G-1", "14", "REG:Sales");
  rename.contentType = "Text/Text";
  rename.talkid = "korvex.local_77_77";
  center.deliver(rename);
  settle();
  ASSERT_EQ(directory.undecided.size(), 1u);
  EXPECT_EQ(acked("ACK-G-1"), 0);
  directory.undecided[0](false);  // dropped after its last ask
  world.loop.runUntilIdle();
  settle();
  EXPECT_EQ(acked("ACK-G-1"), 1);
  EXPECT_EQ(center.waiting(), std::vector<std::string>{});

  peer::PeerMessage add = fromBobToAcknowledge("G-2", "14", "ADD:carol:Carol");
  add.contentType = "Text/Text";
  add.talkid = "korvex.local_77_77";
  center.deliver(add);
  settle();
  ASSERT_EQ(directory.undecided.size(), 2u);
  reconnect();
  settle();
  // Announced again after the login while still undecided: asked about again.
  ASSERT_EQ(directory.undecided.size(), 3u);
  directory.undecided[1](true);
  settle();
  // The old connection's decision sends nothing; the new delivery's claim,
  // once decided, acknowledges it (heard once, whatever it finds).
  EXPECT_EQ(acked("ACK-G-2"), 0);
  directory.undecided[2](true);
  settle();
  EXPECT_EQ(acked("ACK-G-2"), 1);
  EXPECT_EQ(center.waiting(), std::vector<std::string>{});
}

// A board notice is acknowledged once its announcement is stored; while the
// announcement does not come, it is not.
TEST_F(ConversationAcknowledgement, ABoardNoticeWaitsForItsAnnouncement) {
  center.announceBoard("B-9", "ACK-B-9");
  settle();
  EXPECT_EQ(acked("ACK-B-9"), 0) << "no announcement came";
  center.boards = {canteenBoard("B-9")};
  center.announceBoard("B-9", "ACK-B-9-again");
  settle();
  EXPECT_EQ(acked("ACK-B-9-again"), 1);
  EXPECT_EQ(acked("ACK-B-9"), 1) << "the earlier notice of the same announcement";
  EXPECT_TRUE(store.hasAnnouncement("B-9"));
}

// A message the store does not take stays unacknowledged: the server keeps it.
TEST_F(ConversationAcknowledgement, AMessageTheStoreDidNotTakeIsNotAcknowledged) {
  center.fetchReplyDelay = 0;
  store.closeDatabase();
  center.deliver(fromBobToAcknowledge("M-9", "0", peer::PeerMessage::vkfText("nowhere to go")));
  settle();
  EXPECT_EQ(acked("ACK-M-9"), 0);
  EXPECT_EQ(center.waiting(), std::vector<std::string>{"M-9"});
}

// Delivered again after a restart (nothing in memory, the same store): a
// board announcement the store holds is no new one, and a message whose chat
// was deleted brings no chat back; both notices are acknowledged.
TEST_F(ConversationAcknowledgement, WhatTheStoreHeldIsNotNewWhenDeliveredAgain) {
  center.fetchReplyDelay = 0;
  peer::PeerBoard board = canteenBoard("B-4");
  center.boards = {board};
  center.announceBoard("B-4", "ACK-B-4");
  settle();
  ASSERT_TRUE(store.hasAnnouncement("B-4"));
  ASSERT_TRUE(store.updateAnnouncementReaded(std::string("B-4")));
  receive(fromBobToAcknowledge("M-4", "0", peer::PeerMessage::vkfText("old news")));
  receive(fromBobToAcknowledge("M-5", "0", peer::PeerMessage::vkfText("older news")));
  manager.removeConversationByID(std::string("bob"));
  world.loop.runUntilIdle();
  ASSERT_EQ(storedMessages("bob"), 0);

  manager.clean();  // a fresh start on the same store
  localNotices.clear();
  sounds.played.clear();
  posted.clear();
  board.text = "Closed on Friday and Saturday";
  center.boards = {board};
  center.announceBoard("B-4", "ACK-B-4-again");
  peer::PeerMessage again = fromBobToAcknowledge("M-4", "0", peer::PeerMessage::vkfText("old news"));
  again.ack = "ACK-M-4-again";
  center.deliver(again);
  settle();
  EXPECT_EQ(acked("ACK-B-4-again"), 1);
  EXPECT_EQ(acked("ACK-M-4-again"), 1);
  EXPECT_TRUE(localNotices.empty()) << "alerted again";
  EXPECT_TRUE(sounds.played.empty());
  const auto stored = store.loadAllAnnouncement();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_TRUE(stored[0]->isRead);
  EXPECT_EQ(stored[0]->content, "Closed on Friday and Saturday");
  EXPECT_FALSE(manager.conversationWithCustomerGID(std::string("bob")));
  EXPECT_FALSE(store.getConversationWithID(std::string("bob")));
  EXPECT_EQ(storedMessages("bob"), 0);
  // A new message from him starts a new chat.
  receive(fromBobToAcknowledge("M-6", "0", peer::PeerMessage::vkfText("news")));
  EXPECT_EQ(storedMessages("bob"), 1);
  EXPECT_EQ(manager.conversationWithCustomerGID(std::string("bob"))->unreadMsgCount, 1);
}

// The program ends while messages are on their way, then starts again on the
// same store: stopped between a notice and its reply, or killed half-way
// through a burst of 40 (inside a message's write, or inside the synced
// commit that comes before the turn's acknowledgements). The server holds
// what it got no "ACK" for and announces it after the login: every message
// is filed once and each chat's unread count equals its messages.
TEST_F(ConversationAcknowledgement, AProgramEndedMidwayLosesNothingWhenStartedAgain) {
  const std::vector<std::string> senders = {"bob", "carol", "dave", "erin"};
  struct Case {
    const char* name;
    int messages;
    double runSeconds;      // how long the program runs before it is stopped (when not killed)
    const char* killTable;  // killed writing this table's row...
    std::int64_t killAt;    // ...number killAt; none: stopped cleanly
  };
  const std::vector<Case> cases = {
      {"stopped between a notice and its reply", 1, 1, nullptr, 0},
      {"a burst of 40 killed inside a message's write", 40, 10, "Message", 20},
      {"a burst of 40 killed inside the synced commit", 40, 10, "DurableCommit", 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<peer::PeerMessage> burst;
    for (int i = 0; i < c.messages; ++i) {
      const std::string& sender = senders[static_cast<std::size_t>(i) % senders.size()];
      const std::string id = "R" + std::to_string(&c - cases.data()) + "-" + std::to_string(i);
      peer::PeerMessage m = fromBobToAcknowledge(id, "0", peer::PeerMessage::vkfText("number " + std::to_string(i)));
      m.sender = sender;
      m.senderName = sender;
      burst.push_back(m);
    }
    const std::filesystem::path folder = xdg.dataHome() / "db";
    store.closeDatabase();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The program: a notice every 0.1 s, each reply 2 s after its "RCM".
      close(fds[0]);
      gChildEnd = {c.killTable, c.killAt, 0, fds[1], &center};
      sqlite3_auto_extension(reinterpret_cast<void (*)()>(&watchWrites));
      if (!store.initDatabaseInFolder(folder)) _exit(2);
      for (const auto& m : burst) {
        center.deliver(m);
        world.loop.runFor(platform::seconds(0.1));
      }
      world.loop.runFor(platform::seconds(c.runSeconds));
      if (c.killTable) _exit(3);  // not killed: the parent fails
      store.closeDatabase();
      reportAcknowledgements();
      _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (c.killTable) {
      ASSERT_TRUE(WIFSIGNALED(status)) << "not killed, exit " << WEXITSTATUS(status);
    } else {
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    std::vector<std::string> acknowledged = splitAt(text, "\n");
    acknowledged.pop_back();
    if (c.killTable) {
      // Half-way: some acknowledged before the kill, some not.
      EXPECT_GT(acknowledged.size(), 0u);
      EXPECT_LT(acknowledged.size(), burst.size());
    }

    // The server as the program left it; the program starts again on the
    // same store, with nothing in memory, and logs in.
    for (const auto& m : burst)
      if (std::find(acknowledged.begin(), acknowledged.end(), m.ack) == acknowledged.end()) center.hold(m);
    ASSERT_TRUE(store.initDatabaseInFolder(folder)) << store.lastOpenError();
    manager.clean();
    manager.loadAllConversation();
    reconnect();
    world.loop.runFor(platform::seconds(2.5 + 0.1 * c.messages));
    settle();
    EXPECT_EQ(center.waiting(), std::vector<std::string>{}) << "the server still holds some";
    for (const auto& sender : senders) {
      std::vector<std::string> expected, stored;
      for (const auto& m : burst)
        if (m.sender == sender) expected.push_back(m.id);
      store.read([&](data::SqliteDatabase& db) {
        db.query("SELECT MessageID FROM Message WHERE ConversationID = ?", {sender},
                 [&](const data::SqlRow& row) { stored.push_back(row.text("MessageID").value_or("")); });
      });
      std::sort(expected.begin(), expected.end());
      std::sort(stored.begin(), stored.end());
      EXPECT_EQ(stored, expected) << sender;
      if (expected.empty()) continue;
      const auto conversation = manager.conversationWithCustomerGID(sender);
      const auto kept = store.getConversationWithID(sender);
      EXPECT_EQ(conversation ? conversation->unreadMsgCount : -1, static_cast<std::int32_t>(expected.size())) << sender;
      EXPECT_EQ(kept ? kept->unreadMsgCount : -1, static_cast<std::int32_t>(expected.size())) << sender;
    }
    // The next case starts from an empty store.
    for (const auto& sender : senders) manager.removeConversationByID(sender);
    world.loop.runUntilIdle();
  }
}

// A record kept in memory after its store write failed is not held: the
// next delivery of it writes that record (no second row, unread count or
// alert) and is acknowledged once that write is made; while the write
// still fails, it is not.
TEST_F(ConversationAcknowledgement, WhatOnlyMemoryKeptIsStoredOnceWhenDeliveredAgain) {
  auto refuseWritesTo = [this](const std::string& table, bool refused) {
    store.read([&](data::SqliteDatabase& db) {
      ASSERT_TRUE(db.execute(refused ? "CREATE TEMP TRIGGER refuse_" + table + " BEFORE INSERT ON " + table +
                                           " BEGIN SELECT RAISE(ABORT, 'refused'); END"
                                     : "DROP TRIGGER refuse_" + table));
    });
  };
  peer::PeerMessage chat = fromBobToAcknowledge("K-1", "0", peer::PeerMessage::vkfText("kept"));
  peer::PeerMessage ownCopies = fromBobToAcknowledge("K-2", "1", peer::PeerMessage::vkfText("to both"));
  ownCopies.sender = "me";
  ownCopies.receiveUsers = "bob;Bob|carol;Carol";
  peer::PeerMessage console = fromBobToAcknowledge("K-3", "3", "Maintenance tonight");
  console.contentType = "Text/Text";
  struct Case {
    const char* name;
    const char* table;                    // whose inserts fail at first
    std::optional<peer::PeerMessage> message;  // none: the board announcement "B-7"
    bool chatStoredBefore;                // an earlier message of the chat is stored
    std::map<std::string, std::int32_t> unread;  // chat -> unread count afterwards
  };
  const std::vector<Case> cases = {
      {"a chat message in a new chat", "Message", chat, false, {{"bob", 1}}},
      {"a chat message in a stored chat", "Message", chat, true, {{"bob", 2}}},
      {"an own message to two people", "Message", ownCopies, false, {{"bob", 0}, {"carol", 0}}},
      {"a console announcement", "Announcement", console, false, {}},
      {"a board announcement", "Announcement", std::nullopt, false, {}},
  };
  center.boards = {canteenBoard("B-7")};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& id : store.getAllConversationIDs()) manager.removeConversationByID(id);
    ASSERT_TRUE(store.clearAllAnnouncement());
    manager.clean();
    world.loop.runUntilIdle();
    if (c.chatStoredBefore)
      receive(fromBobToAcknowledge("K-0-" + std::to_string(&c - cases.data()), "0", peer::PeerMessage::vkfText("before")));
    delegate->received.clear();
    localNotices.clear();
    sounds.played.clear();
    posted.clear();
    // Each case its own message: a deleted chat's IDs are remembered.
    std::optional<peer::PeerMessage> message = c.message;
    if (message) {
      message->id += "-" + std::to_string(&c - cases.data());
      message->ack = "ACK-" + message->id;
    }
    const std::string ack = message ? message->ack : "ACK-B-7";
    int deliveries = 0;
    auto deliver = [&] {
      // The server announces what it holds after each login; a board notice
      // (not held) and a message acknowledged already are announced by hand.
      const std::string value = ack + (message || deliveries == 0 ? "" : "-" + std::to_string(deliveries));
      if (deliveries++ > 0) reconnect();
      if (message && center.waiting().empty()) center.deliver(*message);
      if (!message) center.announceBoard("B-7", value);
      settle();
      return value;
    };
    auto storedRows = [&] {
      std::int64_t rows = static_cast<std::int64_t>(store.loadAllAnnouncement().size());
      for (const auto& id : store.getAllConversationIDs()) rows += storedMessages(id);
      return rows - (c.chatStoredBefore ? 1 : 0);
    };
    auto heldOnce = [&] {
      // One record in memory, shown once, alerted once at most.
      if (message && message->wireType != "3") {
        EXPECT_EQ(delegate->received.size(), c.unread.size());
        for (const auto& [chatID, count] : c.unread) {
          auto conversation = manager.conversationWithCustomerGID(chatID);
          ASSERT_TRUE(conversation) << chatID;
          EXPECT_EQ(conversation->messages.size(), c.chatStoredBefore ? 2u : 1u) << chatID;
          EXPECT_EQ(conversation->unreadMsgCount, count) << chatID;
        }
      } else {
        EXPECT_EQ(manager.annDict().size(), 1u);
      }
      EXPECT_LE(localNotices.size(), 1u);
    };

    refuseWritesTo(c.table, true);
    const std::string first = deliver();
    EXPECT_EQ(acked(first), 0);
    EXPECT_EQ(storedRows(), 0);
    heldOnce();
    const auto alerts = localNotices.size();
    // Delivered again while the write still fails: still not held.
    const std::string second = deliver();
    EXPECT_EQ(acked(second), 0);
    EXPECT_EQ(storedRows(), 0);
    heldOnce();
    refuseWritesTo(c.table, false);
    const std::string third = deliver();
    EXPECT_EQ(acked(third), 1);
    heldOnce();
    EXPECT_EQ(localNotices.size(), alerts) << "alerted again";
    EXPECT_EQ(storedRows(), static_cast<std::int64_t>(c.message ? std::max<std::size_t>(c.unread.size(), 1) : 1));
    for (const auto& [chatID, count] : c.unread) {
      auto kept = store.getConversationWithID(chatID);
      ASSERT_TRUE(kept) << chatID;
      EXPECT_EQ(kept->unreadMsgCount, count) << chatID;
      EXPECT_EQ(storedMessages(chatID), c.chatStoredBefore ? 2 : 1) << chatID;
    }
    if (message) {
      EXPECT_EQ(center.waiting(), std::vector<std::string>{});
    }
    // Held now: a later delivery changes nothing and is acknowledged.
    const std::string fourth = deliver();
    EXPECT_EQ(acked(fourth), c.message ? 2 : 1);
    heldOnce();
    EXPECT_EQ(storedRows(), static_cast<std::int64_t>(c.message ? std::max<std::size_t>(c.unread.size(), 1) : 1));
  }
}

// An "ERR" naming "RCM", or a reply naming no message, answers the oldest
// request only: a notice of the same message announced again meanwhile
// waits for its own reply and is acknowledged with it.
TEST_F(ConversationAcknowledgement, ARefusalAnswersOneRequestOfAMessageAnnouncedTwice) {
  for (const bool refusal : {true, false}) {
    SCOPED_TRACE(refusal ? "a refusal" : "a reply without ID");
    peer::PeerMessage m = fromBobToAcknowledge(refusal ? "E-1" : "E-2", "0", peer::PeerMessage::vkfText("twice"));
    server.onCommand("RCM", [](const core::KvxCommand&) {});  // answered by hand
    const std::size_t before = server.received().size();
    center.deliver(m);
    settle();
    const std::string firstAck = m.ack;
    m.ack += "-again";
    center.deliver(m);
    settle();
    ASSERT_EQ(sentNaming("RCM", m.id, before), 2);
    if (refusal) {
      core::KvxCommand err("ERR");
      err.AppendSParam("500");
      err.SetProp("method", "RCM");
      server.sendNow(err.textForm(false, core::PercentEscaping::Doubled));
    } else {
      peer::PeerMessage blank = m;
      blank.id.clear();
      server.sendNow(peer::FakeMessageCenter::messageReply(blank).textForm(false, core::PercentEscaping::Doubled));
    }
    settle();
    EXPECT_EQ(acked(firstAck), 1);
    EXPECT_EQ(acked(m.ack), 0) << "acknowledged before its own reply";
    server.sendNow(peer::FakeMessageCenter::messageReply(m).textForm(false, core::PercentEscaping::Doubled));
    settle();
    EXPECT_EQ(acked(m.ack), 1);
    EXPECT_EQ(acked(firstAck), 1);
    EXPECT_EQ(storedMessages("bob"), refusal ? 1 : 2);
  }
}
