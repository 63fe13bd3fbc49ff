// The signalling channel between a transport and its two receivers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "FakeTransport.h"
#include "rtcsdk/CallChannel.h"

using namespace rtcsdk;
using nlohmann::json;
using rtcsdktest::FakeTransport;

namespace {

// Writes down every channel event it gets.
struct Receiver : CallChannelDelegate {
  std::vector<std::string> events;
  static std::string show(const std::optional<std::string>& v) { return v ? "'" + *v + "'" : "-"; }
  void registeredResult(const std::optional<std::string>& r, const std::optional<std::string>& m) override {
    events.push_back("registered " + show(r) + " " + show(m));
  }
  void callBy(const std::optional<std::string>& f, const std::optional<std::string>& q) override {
    events.push_back("callBy " + show(f) + " " + show(q));
  }
  void callerResult(const std::optional<std::string>& r, const std::optional<RTCSessionDescription>& a,
                    const std::optional<std::string>& m) override {
    events.push_back("callerResult " + show(r) + " " + (a ? a->type + ":" + a->sdp : "-") + " " + show(m));
  }
  void calleeResult(const std::string& r, const std::optional<RTCSessionDescription>& a) override {
    events.push_back("calleeResult " + r + " " + (a ? a->type + ":" + a->sdp : "-"));
  }
  void iceCandidate(const RTCICECandidate& c) override {
    events.push_back("iceCandidate " + c.sdpMid + " " + std::to_string(c.sdpMLineIndex) + " " + c.sdp);
  }
  void stopCommunacation() override { events.push_back("stopCommunacation"); }
  void rejected(const std::optional<std::string>& reason) override { events.push_back("rejected " + show(reason)); }
  void didOpenSuccessed() override { events.push_back("opened"); }
  void didClosed() override { events.push_back("closed"); }
};

class CallChannelTest : public ::testing::Test {
 protected:
  CallChannelTest() {
    transport.initWithURL("ws://x/one2one", &channel);
    channel.initWithTransport(&transport, &attempt);
    channel.setRTCObserver(&screen);
  }
  FakeTransport transport;
  CallChannel channel;
  Receiver attempt, screen;
};

}  // namespace

TEST_F(CallChannelTest, EachIncomingMessageReachesItsReceiver) {
  struct Row {
    const char* text;
    std::vector<std::string> attempt, screen;
  };
  const Row rows[] = {
      {R"({"id":"registerResponse","response":"accepted"})", {"registered 'accepted' -"}, {}},
      {R"({"id":"incomingCall","from":"bob","quality":"high"})", {}, {"callBy 'bob' 'high'"}},
      {R"({"id":"startCommunication","sdpAnswer":"v=0"})", {}, {"calleeResult accepted answer:v=0"}},
      {R"({"id":"callResponse","response":"rejected","message":"busy"})", {}, {"callerResult 'rejected' - 'busy'"}},
      {R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","sdpMLineIndex":"1","candidate":"c1"}})", {},
       {"iceCandidate audio 1 c1"}},
      {R"({"id":"iceCandidate","candidate":{"sdpMid":"audio","sdpMLineIndex":"x","candidate":"c1"}})", {}, {}},
      {R"({"id":"stopCommunication"})", {}, {"stopCommunacation"}},
      {R"({"id":"error","message":"Invalid message"})", {"rejected 'error'"}, {}},
      {R"(["not", "an", "object"])", {"rejected -"}, {}},
      {"{broken", {"rejected -"}, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    attempt.events.clear();
    screen.events.clear();
    transport.deliver(row.text);
    EXPECT_EQ(attempt.events, row.attempt);
    EXPECT_EQ(screen.events, row.screen);
  }
}

TEST_F(CallChannelTest, TransportCodesReachTheCallAttempt) {
  for (int code : {kTransportOpened, kTransportFailed, kTransportClosed}) transport.code(code);
  EXPECT_EQ(attempt.events, (std::vector<std::string>{"opened", "closed", "closed"}));
  EXPECT_TRUE(screen.events.empty());
}

TEST_F(CallChannelTest, MessagesForAMissingReceiverAreDropped) {
  channel.forget(&screen);
  transport.deliver(R"({"id":"stopCommunication"})");
  transport.deliver(R"({"id":"registerResponse","response":"accepted"})");
  EXPECT_TRUE(screen.events.empty());
  EXPECT_EQ(attempt.events.size(), 1u);
  channel.forget(&attempt);
  transport.deliver(R"({"id":"registerResponse","response":"accepted"})");
  transport.code(kTransportClosed);
  EXPECT_EQ(attempt.events.size(), 1u);
  EXPECT_EQ(channel.delegate(), nullptr);
  EXPECT_EQ(channel.rtcdelegate(), nullptr);
}

TEST_F(CallChannelTest, ANewCallAttemptLeavesTheScreenInPlace) {
  Receiver next;
  channel.initWithTransport(&transport, &next);
  EXPECT_EQ(channel.delegate(), &next);
  EXPECT_EQ(channel.rtcdelegate(), &screen);
}

TEST_F(CallChannelTest, EachOperationSendsItsMessage) {
  channel.registerAccount("alice");
  channel.callFrom("bob", "alice", {"offer", "v=0 o"}, std::string("high"));
  channel.response("accept", "bob", std::nullopt);
  channel.iceCandidate({"video", 1, "c9"});
  channel.stop();
  ASSERT_EQ(transport.sent.size(), 5u);
  std::vector<std::string> ids;
  for (const auto& text : transport.sent) ids.push_back(json::parse(text)["id"]);
  EXPECT_EQ(ids, (std::vector<std::string>{"register", "call", "incomingCallResponse", "onIceCandidate", "stop"}));
  EXPECT_EQ(json::parse(transport.sent[2])["from"], "bob");
  EXPECT_EQ(json::parse(transport.sent[2])["sdpOffer"], "null");
}
