// The signalling transport on the simulated WebSocket, with the test as the server.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"
#include "rtcsdk/Network.h"

using namespace rtcsdk;
using platform::sim::SimRunLoop;
using platform::sim::SimWebSocketFactory;
using platform::sim::SimWebSocketServerSide;

namespace {

// Writes every delegate callback as a string, so tests can compare whole ordered event lists.
struct TransportReceiver : TransportDelegate {
  std::vector<std::string> events;
  void onTransportMessage(const std::string& text) override { events.push_back("message " + text); }
  void onTransportCode(int code) override { events.push_back("code " + std::to_string(code)); }
};

class NetworkTest : public ::testing::Test {
 protected:
  static constexpr const char* kUrl = "ws://calls.test:8089/one2one";
  NetworkTest() {
    // Every accepted connection is counted, replaces server with the newest side, and logs the
    // text that side receives.
    sockets.listen(kUrl, [this](std::shared_ptr<SimWebSocketServerSide> side) {
      ++connections;
      server = side;
      side->onText = [this](const std::string& t) { serverGot.push_back(t); };
    });
  }
  SimRunLoop loop;
  SimWebSocketFactory sockets{loop};
  Network network{loop, sockets};
  TransportReceiver receiver;
  std::shared_ptr<SimWebSocketServerSide> server;
  std::vector<std::string> serverGot;
  int connections = 0;
};

}  // namespace

TEST_F(NetworkTest, OpensOnceAndCarriesTextBothWays) {
  EXPECT_TRUE(network.initWithURL(kUrl, &receiver));
  loop.runUntilIdle();
  // Opening reports code 0 to the delegate only after the loop runs.
  EXPECT_EQ(receiver.events, std::vector<std::string>{"code 0"});
  EXPECT_TRUE(network.sendMessage("{\"id\": \"register\"}"));
  server->sendText("{\"id\": \"registerResponse\"}");
  loop.runUntilIdle();
  EXPECT_EQ(serverGot, std::vector<std::string>{"{\"id\": \"register\"}"});
  EXPECT_EQ(receiver.events, (std::vector<std::string>{"code 0", "message {\"id\": \"registerResponse\"}"}));
}

// A second initWithURL on an open network reuses the socket (one connection) but sends later
// messages only to the newest delegate; the first receiver keeps just its open.
TEST_F(NetworkTest, ConfiguringAgainKeepsTheConnectionWithNoNewOpenButTakesTheNewDelegate) {
  network.initWithURL(kUrl, &receiver);
  loop.runUntilIdle();
  TransportReceiver second;
  network.initWithURL(kUrl, &second);
  server->sendText("hello");
  loop.runUntilIdle();
  EXPECT_EQ(connections, 1);
  EXPECT_EQ(second.events, std::vector<std::string>{"message hello"});
  EXPECT_EQ(receiver.events, std::vector<std::string>{"code 0"});
}

// The text sent before close never arrives: after close the receiver sees only the new
// connection's open (the second code 0), and the old server side is closed.
TEST_F(NetworkTest, AfterCloseConfiguringOpensANewConnectionAndNothingComesFromTheOld) {
  network.initWithURL(kUrl, &receiver);
  loop.runUntilIdle();
  auto old = server;
  old->sendText("late");
  EXPECT_TRUE(network.close());
  EXPECT_FALSE(network.hasWebSocket());
  loop.runUntilIdle();
  EXPECT_FALSE(old->isOpen());
  network.initWithURL(kUrl, &receiver);
  loop.runUntilIdle();
  EXPECT_EQ(connections, 2);
  EXPECT_EQ(receiver.events, (std::vector<std::string>{"code 0", "code 0"}));
}

TEST_F(NetworkTest, EachEndingGivesItsCodeAndKeepsTheSocketUntilClose) {
  struct Case {
    const char* name;
    std::function<void(SimWebSocketServerSide&)> act;
    std::vector<std::string> events;
  };
  // Binary frames, text over 1 MiB and failures report code 1; a close from the server reports
  // code 2; a pong reports nothing.
  const Case cases[] = {
      {"binary frame", [](SimWebSocketServerSide& s) { s.sendBinary("\x01"); }, {"code 0", "code 1"}},
      {"text above 1 MiB", [](SimWebSocketServerSide& s) { s.sendText(std::string((1 << 20) + 1, ' ')); },
       {"code 0", "code 1"}},
      {"failure", [](SimWebSocketServerSide& s) { s.fail("reset"); }, {"code 0", "code 1"}},
      {"close", [](SimWebSocketServerSide& s) { s.close(1000, "bye"); }, {"code 0", "code 2"}},
      {"pong", [](SimWebSocketServerSide& s) { s.sendPong(); }, {"code 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    receiver.events.clear();
    // Closing first makes each case start on a new connection and a fresh server side.
    network.close();
    network.initWithURL(kUrl, &receiver);
    loop.runUntilIdle();
    c.act(*server);
    loop.runUntilIdle();
    EXPECT_EQ(receiver.events, c.events);
    // Still the same socket object: configuring does not reconnect.
    const int before = connections;
    network.initWithURL(kUrl, &receiver);
    loop.runUntilIdle();
    EXPECT_EQ(connections, before);
    EXPECT_TRUE(network.hasWebSocket());
  }
}

// With no listener at the address the only event is code 1, with no code 0 before it.
TEST_F(NetworkTest, NoServerOnTheAddressIsAFailure) {
  network.initWithURL("ws://calls.test:9999/one2one", &receiver);
  loop.runUntilIdle();
  EXPECT_EQ(receiver.events, std::vector<std::string>{"code 1"});
}

// The text and close waiting on the loop are dropped because the Network is destroyed first; only
// the open seen before the reset remains.
TEST_F(NetworkTest, EventsWaitingWhenTheTransportGoesAwayAreDropped) {
  auto shortLived = std::make_unique<Network>(loop, sockets);
  shortLived->initWithURL(kUrl, &receiver);
  loop.runUntilIdle();
  server->sendText("pending");
  server->close(1000, "bye");
  shortLived.reset();
  loop.runUntilIdle();
  EXPECT_EQ(receiver.events, std::vector<std::string>{"code 0"});
}
