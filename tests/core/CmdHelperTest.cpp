#include <gtest/gtest.h>

#include "MessagingFixture.h"
#include "core/CmdHelper.h"

using namespace core;
using platform::seconds;

namespace {

struct Outcome {
  std::vector<std::string> replies;
  std::vector<std::int64_t> errors;
  int timeouts = 0;
};

std::shared_ptr<CmdHelper> makeHelper(UnpackParse& d, NetworkHandler& n, const std::string& verb, Outcome& o) {
  KvxCommand request(verb);
  request.arrayParam = {"me"};
  auto h = CmdHelper::initWithRequest(request, d, n);
  h->setResponseBlock([&o](const KvxCommand& c) { o.replies.push_back(c.GetParam(1).value_or("")); });
  h->setErrorBlock([&o](const CmdError& e) {
    EXPECT_EQ(e.domain, "");
    o.errors.push_back(e.code);
  });
  h->setTimeoutBlock([&o] { ++o.timeouts; });
  return h;
}

}  // namespace

class CmdHelperTest : public MessagingFixture {
 protected:
  void SetUp() override {
    goOnline();
    network.startCheckSendQueue();
  }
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

TEST_F(CmdHelperTest, TimeoutThenLateReplyGoesOnlyToOthers) {
  Outcome o;
  RecordingReceiver other;
  dispatcher.registerResponseDelegate(&other, "CHI");
  auto h = makeHelper(dispatcher, network, "CHI", o);
  h->setTimeout(5);
  h->send();
  world.loop.runFor(seconds(4.9));
  EXPECT_EQ(o.timeouts, 0);
  world.loop.runFor(seconds(0.1));
  EXPECT_EQ(o.timeouts, 1);
  EXPECT_TRUE(h->isSending());  // stays set after a time-out
  serverSends("CHI late\n\n");
  EXPECT_TRUE(o.replies.empty());
  EXPECT_EQ(other.got.size(), 1u);
  dispatcher.unregisterAllResponseDelegate(&other);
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

TEST_F(CmdHelperTest, TwoHelpersOfOneVerbBothTakeTheFirstReply) {
  Outcome a, b;
  auto ha = makeHelper(dispatcher, network, "CHI", a);
  auto hb = makeHelper(dispatcher, network, "CHI", b);
  ha->send();
  hb->send();
  serverSends("CHI first\n\nCHI second\n\n");
  EXPECT_EQ(a.replies, (std::vector<std::string>{"first"}));
  EXPECT_EQ(b.replies, (std::vector<std::string>{"first"}));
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
