#include <gtest/gtest.h>

#include "MessagingFixture.h"
#include "core/CmdHelper.h"
#include "core/CmdHelperQueue.h"

using namespace core;
using platform::seconds;

namespace {

struct Outcome {
  std::vector<std::string> replies;
  std::vector<std::int64_t> errors;
  int timeouts = 0;
  int cancels = 0;
};

std::shared_ptr<CmdHelper> makeHelper(UnpackParse& d, NetworkHandler& n, const std::string& verb, Outcome& o,
                                      CmdHelperQueue* queue = nullptr) {
  KvxCommand request(verb);
  request.arrayParam = {"me"};
  auto h = CmdHelper::initWithRequest(request, d, n, queue);
  h->setResponseBlock([&o](const KvxCommand& c) { o.replies.push_back(c.GetParam(1).value_or("")); });
  h->setErrorBlock([&o](const CmdError& e) {
    EXPECT_EQ(e.domain, "");
    o.errors.push_back(e.code);
  });
  h->setTimeoutBlock([&o] { ++o.timeouts; });
  h->setCancelBlock([&o] { ++o.cancels; });
  return h;
}

}  // namespace

class CmdHelperTest : public MessagingFixture {
 protected:
  void SetUp() override {
    goOnline();
    network.startCheckSendQueue();
  }
  std::size_t sentOf(const std::string& verb) const {
    std::size_t n = 0;
    for (const auto& v : server.receivedVerbs()) n += v == verb;
    return n;
  }
  CmdHelperQueue queue{network};
};

TEST_F(CmdHelperTest, ReplyEndsTheWait) {
  Outcome o;
  std::weak_ptr<CmdHelper> weak;
  {
    auto h = makeHelper(dispatcher, network, "CHI", o);
    EXPECT_EQ(h->timeout(), 20.0);
    h->send();
    EXPECT_TRUE(h->isSending());
    weak = h;
  }
  ASSERT_FALSE(weak.expired());  // held by the dispatcher while it waits
  world.loop.runFor(seconds(0.1));
  ASSERT_EQ(server.receivedVerbs(), (std::vector<std::string>{"CHI"}));
  serverSends("CHI ok\n\n");
  EXPECT_EQ(o.replies, (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(dispatcher.receiverCount("CHI"), 0u);
  EXPECT_EQ(dispatcher.receiverCount("ERR"), 0u);
  serverSends("CHI again\n\n");
  world.loop.runFor(seconds(30));
  EXPECT_EQ(o.replies.size(), 1u);
  EXPECT_EQ(o.timeouts, 0);
}

TEST_F(CmdHelperTest, ErrNamingTheVerbCallsTheErrorBlock) {
  Outcome o;
  auto h = makeHelper(dispatcher, network, "PSW", o);
  h->send();
  serverSends("ERR 400\nmethod:PSW\n\n");
  EXPECT_EQ(o.errors, (std::vector<std::int64_t>{400}));
  EXPECT_FALSE(h->isSending());
  world.loop.runFor(seconds(30));
  EXPECT_EQ(o.timeouts, 0);
  EXPECT_TRUE(o.replies.empty());
}

TEST_F(CmdHelperTest, ErrNamingAnotherVerbKeepsWaiting) {
  Outcome o;
  auto h = makeHelper(dispatcher, network, "CHI", o);
  h->send();
  serverSends("ERR 400\nmethod:PSW\n\n");
  serverSends("ERR 401\n\n");  // names no verb at all
  EXPECT_TRUE(o.errors.empty());
  EXPECT_TRUE(h->isSending());
  serverSends("CHI done\n\n");
  EXPECT_EQ(o.replies, (std::vector<std::string>{"done"}));
}

TEST_F(CmdHelperTest, ErrWithoutCodeReportsZero) {
  Outcome o;
  auto h = makeHelper(dispatcher, network, "REV", o);
  h->send();
  serverSends("ERR\nmethod:REV\n\n");
  EXPECT_EQ(o.errors, (std::vector<std::int64_t>{0}));
}

// A reply names only its verb: after a time-out the next request of the
// verb waits for the late answer (the timed-out request's own, told to its
// late-reply block) or for a second time-out, so no late answer is ever
// taken as another request's. The verb's other receivers hear it all the same.
TEST_F(CmdHelperTest, AfterATimeOutTheNextRequestWaitsForTheLateAnswerOrASecondTimeOut) {
  struct Case {
    const char* name;
    const char* late;       // what the server sends at 7 s (nothing: empty)
    double secondLeavesAt;  // seconds after sending
    int lateReplies;
  };
  const Case cases[] = {
      {"late reply", "CHI late\n\n", 7.0, 1},
      {"late refusal", "ERR 500\nmethod:CHI\n\n", 7.0, 0},
      {"no answer at all", "", 10.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome a, b;
    RecordingReceiver other;
    dispatcher.registerResponseDelegate(&other, "CHI");
    auto ha = makeHelper(dispatcher, network, "CHI", a, &queue);
    auto hb = makeHelper(dispatcher, network, "CHI", b, &queue);
    int lateReplies = 0;
    ha->setLateReplyBlock([&lateReplies](const KvxCommand&) { ++lateReplies; });
    hb->setLateReplyBlock([](const KvxCommand&) { ADD_FAILURE() << "the second request was answered in time"; });
    ha->setTimeout(5);
    const std::size_t sentBefore = sentOf("CHI");
    const auto start = world.loop.now();
    ha->send();
    hb->send();
    world.loop.runFor(seconds(5));
    EXPECT_EQ(a.timeouts, 1);
    EXPECT_TRUE(ha->isListeningLate());
    EXPECT_TRUE(ha->isSending());  // stays set after a time-out
    world.loop.runFor(seconds(2));
    EXPECT_EQ(sentOf("CHI"), sentBefore + 1) << "the second waits";
    if (*c.late) serverSends(c.late);
    world.loop.runUntil([&] { return sentOf("CHI") == sentBefore + 2; }, seconds(30));
    EXPECT_NEAR(std::chrono::duration<double>(world.loop.now() - start).count(), c.secondLeavesAt, 0.2);
    EXPECT_EQ(lateReplies, c.lateReplies);
    EXPECT_TRUE(a.replies.empty() && a.errors.empty());
    EXPECT_TRUE(b.replies.empty()) << "the late answer is not the second's";
    EXPECT_FALSE(ha->isListeningLate());
    // The second takes its own answer.
    serverSends("CHI second\n\n");
    EXPECT_EQ(b.replies, (std::vector<std::string>{"second"}));
    EXPECT_EQ(other.got.size(), (*c.late == 'C' ? 2u : 1u));
    EXPECT_FALSE(queue.isWaiting("CHI"));
    dispatcher.unregisterAllResponseDelegate(&other);
  }
}

// The connection's end stops the wait for a late answer: the line is free
// and nothing is told twice.
TEST_F(CmdHelperTest, TheConnectionsEndStopsTheWaitForALateAnswer) {
  Outcome a, b;
  auto ha = makeHelper(dispatcher, network, "CHI", a, &queue);
  auto hb = makeHelper(dispatcher, network, "CHI", b, &queue);
  ha->setTimeout(5);
  ha->send();
  hb->send();
  world.loop.runFor(seconds(6));
  ASSERT_TRUE(ha->isListeningLate());
  network.disconnect();
  EXPECT_FALSE(ha->isListeningLate());
  EXPECT_EQ(a.cancels, 0);
  EXPECT_EQ(b.cancels, 1);
  EXPECT_EQ(dispatcher.receiverCount("CHI"), 0u);
  EXPECT_FALSE(queue.isWaiting("CHI"));
}

TEST_F(CmdHelperTest, ZeroTimeoutNeverTimesOut) {
  Outcome o;
  auto h = makeHelper(dispatcher, network, "CHI", o);
  h->setTimeout(0);
  h->send();
  world.loop.runFor(seconds(3600));
  EXPECT_EQ(o.timeouts, 0);
  serverSends("CHI x\n\n");
  EXPECT_EQ(o.replies.size(), 1u);
}

// Two requests of one verb: the second leaves only once the first has its
// reply, so each takes its own answer, and a refusal of the second reaches
// the second. Another verb does not wait for them.
TEST_F(CmdHelperTest, TwoHelpersOfOneVerbGoOneAtATimeAndEachTakesItsOwnAnswer) {
  Outcome a, b, other;
  auto ha = makeHelper(dispatcher, network, "CHI", a, &queue);
  auto hb = makeHelper(dispatcher, network, "CHI", b, &queue);
  auto hp = makeHelper(dispatcher, network, "PSW", other, &queue);
  ha->send();
  hb->send();
  hp->send();
  world.loop.runFor(seconds(0.5));
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"CHI", "PSW"}));
  EXPECT_TRUE(hb->isSending());
  EXPECT_FALSE(hb->isWaiting());
  EXPECT_EQ(queue.queuedCount("CHI"), 1u);
  serverSends("PSW ok\n\n");
  EXPECT_EQ(other.replies, (std::vector<std::string>{"ok"}));
  serverSends("CHI first\n\n");
  EXPECT_EQ(a.replies, (std::vector<std::string>{"first"}));
  EXPECT_TRUE(b.replies.empty());
  world.loop.runFor(seconds(0.2));
  EXPECT_EQ(sentOf("CHI"), 2u);
  serverSends("ERR 500\nmethod:CHI\n\n");
  EXPECT_EQ(b.errors, (std::vector<std::int64_t>{500}));
  EXPECT_TRUE(a.errors.empty());
  EXPECT_FALSE(queue.isWaiting("CHI"));
  world.loop.runFor(seconds(30));
  EXPECT_EQ(a.timeouts + b.timeouts, 0);
}

// Nothing written on a connection is answered on the next one: when it
// ends, the waiting and the queued requests end without an answer, and a
// reply on the next connection finds none of them.
TEST_F(CmdHelperTest, TheConnectionsEndCancelsTheWaitingAndTheQueuedRequests) {
  Outcome a, b;
  auto ha = makeHelper(dispatcher, network, "CHI", a, &queue);
  auto hb = makeHelper(dispatcher, network, "CHI", b, &queue);
  bool started = false;
  hb->setStartBlock([&started] { started = true; });
  ha->send();
  hb->send();
  world.loop.runFor(seconds(0.2));
  network.disconnect();
  EXPECT_EQ(a.cancels, 1);
  EXPECT_EQ(b.cancels, 1);
  EXPECT_FALSE(started);
  EXPECT_FALSE(queue.isWaiting("CHI"));
  goOnline();
  serverSends("CHI stale\n\n");
  world.loop.runFor(seconds(30));
  EXPECT_TRUE(a.replies.empty() && b.replies.empty());
  EXPECT_EQ(a.timeouts + b.timeouts, 0);
  EXPECT_EQ(sentOf("CHI"), 1u);
  // The line is free again.
  Outcome c;
  auto hc = makeHelper(dispatcher, network, "CHI", c, &queue);
  hc->send();
  world.loop.runFor(seconds(0.2));
  serverSends("CHI fresh\n\n");
  EXPECT_EQ(c.replies, (std::vector<std::string>{"fresh"}));
}

TEST_F(CmdHelperTest, RequestDroppedWhileOfflineEndsByTimeout) {
  app.setUserStatus(UserStatusOffline);
  Outcome o;
  auto h = makeHelper(dispatcher, network, "CHI", o);
  h->send();
  world.loop.runFor(seconds(20));
  EXPECT_TRUE(server.received().empty());
  EXPECT_EQ(o.timeouts, 1);
}

TEST_F(CmdHelperTest, DestroyingAHelperBeforeSendLeavesNothingBehind) {
  Outcome o;
  { auto h = makeHelper(dispatcher, network, "CHI", o); }
  serverSends("CHI x\n\n");
  EXPECT_TRUE(o.replies.empty());
}
