/*
 * Drives SimNetwork, a simulated TCP network on SimRunLoop. Listeners are registered by host and
 * port, and each accepted connection is handed to the test as a SimServerSide it can send on,
 * close, drop with a cause or make vanish. Every delegate event comes from the loop, never from
 * inside the call that caused it, so the tests run the loop and then compare the logged events.
 * Address lists, unreachable and silent addresses, connect and retransmission time-outs and
 * LinkWatch let the tests cover the ways a connection fails on virtual time.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sim/SimNetwork.h"
#include "platform/sim/SimRunLoop.h"

using namespace platform;
using platform::sim::SimNetwork;
using platform::sim::SimRunLoop;
using platform::sim::SimServerSide;

namespace {

// Writes down every socket event as text.
struct SocketEventLog : TcpSocketDelegate {
  // Unlike the Qt test's recorder, reads are logged among the events, so their order against the
  // disconnect is checked too.
  std::vector<std::string> events;
  std::string read;
  std::function<void()> onRead;
  void socketDidConnect(const std::string& host, std::uint16_t port) override {
    events.push_back("connect " + host + ":" + std::to_string(port));
  }
  void socketDidRead(const std::string& bytes) override {
    read += bytes;
    events.push_back("read " + bytes);
    if (onRead) onRead();
  }
  void socketDidDisconnect(DisconnectCause, const std::string& description) override {
    events.push_back("disconnect " + description);
  }
};

class SimNetworkTest : public ::testing::Test {
 protected:
  SimRunLoop loop;
  SimNetwork net{loop};
  SocketEventLog recorder;
  std::shared_ptr<SimServerSide> server;  // the last accepted connection
  int accepted = 0;

  void listen(const std::string& host = "10.0.0.1", std::uint16_t port = 6660) {
    net.listen(host, port, [this](std::shared_ptr<SimServerSide> side) {
      ++accepted;
      server = std::move(side);
    });
  }
  std::unique_ptr<TcpSocket> connectedSocket() {
    auto socket = net.makeSocket();
    socket->setDelegate(&recorder);
    EXPECT_TRUE(socket->connectToHost("10.0.0.1", 6660));
    loop.runUntilIdle();
    EXPECT_TRUE(socket->isConnected());
    return socket;
  }
};

}  // namespace

TEST_F(SimNetworkTest, ConnectsAndCarriesDataBothWaysInOrder) {
  listen();
  auto socket = net.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("10.0.0.1", 6660));
  EXPECT_FALSE(socket->connectToHost("10.0.0.1", 6660));  // already connecting
  // "USR " is held until the connect and then reaches the server ahead of later writes.
  socket->write("USR ");  // written while connecting: goes out once connected
  EXPECT_FALSE(socket->isConnected());
  EXPECT_TRUE(recorder.events.empty());  // events come from the loop, never inside the call
  loop.runUntilIdle();
  ASSERT_TRUE(server);
  EXPECT_TRUE(socket->isConnected());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660"}));
  EXPECT_EQ(net.connectionsMade(), 1);

  std::vector<std::string> chunks;
  server->onData = [&](const std::string& bytes) { chunks.push_back(bytes); };
  socket->write("CmdID:1\r\n");
  socket->write("\r\n");
  server->send("USR 1\r\n");
  server->send("\r\n");
  loop.runUntilIdle();
  EXPECT_EQ(server->received, "USR CmdID:1\r\n\r\n");
  EXPECT_EQ(chunks, (std::vector<std::string>{"CmdID:1\r\n", "\r\n"}));
  EXPECT_EQ(recorder.read, "USR 1\r\n\r\n");
  // One connect plus one read per server send: the two sends are not merged into one read.
  EXPECT_EQ(recorder.events.size(), 3u);  // one read per send
  EXPECT_EQ(accepted, 1);
}

// The server's close comes after its pending data. A write after the disconnect is dropped, and
// reconnecting makes the listener accept a second time.
TEST_F(SimNetworkTest, PeerCloseEndsTheConnectionAsClosedByPeer) {
  listen();
  auto socket = connectedSocket();
  server->send("last words");
  server->close();
  EXPECT_TRUE(socket->isConnected());  // not until the loop delivers it
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660", "read last words",
                                                       "disconnect Socket closed by remote peer"}));
  EXPECT_FALSE(socket->isConnected());
  EXPECT_FALSE(server->isOpen());
  socket->write("into the void");  // dropped, no crash
  loop.runUntilIdle();
  EXPECT_EQ(server->received, "");
  // The same socket may connect again.
  EXPECT_TRUE(socket->connectToHost("10.0.0.1", 6660));
  loop.runUntilIdle();
  EXPECT_TRUE(socket->isConnected());
  EXPECT_EQ(accepted, 2);
}

// A listener on a different port doesn't help: the connect is refused, and the written bytes are
// dropped. After stopListening, the former port refuses too.
TEST_F(SimNetworkTest, NoListenerMeansRefused) {
  listen("10.0.0.1", 6663);
  auto socket = net.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("10.0.0.1", 6660));
  socket->write("lost");
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"disconnect Connection refused"}));
  EXPECT_FALSE(socket->isConnected());
  EXPECT_EQ(accepted, 0);
  EXPECT_FALSE(socket->connectToHost("", 6660));  // malformed at once, no event
  net.stopListening("10.0.0.1", 6663);
  ASSERT_TRUE(socket->connectToHost("10.0.0.1", 6663));
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events.back(), "disconnect Connection refused");
}

// The client closes before the loop runs, so the server's data and close never reach the delegate,
// while the server is still told of the client's close.
TEST_F(SimNetworkTest, CloseProducesNoEventAndDropsWhatWasOnTheWay) {
  listen();
  auto socket = connectedSocket();
  bool serverSawClose = false;
  server->onClientClosed = [&] { serverSawClose = true; };
  server->send("in flight");
  server->close();
  socket->close();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660"}));
  EXPECT_TRUE(serverSawClose);
  EXPECT_FALSE(socket->isConnected());

  // Closing while still connecting cancels the connection attempt silently.
  auto second = net.makeSocket();
  second->setDelegate(&recorder);
  ASSERT_TRUE(second->connectToHost("10.0.0.1", 6660));
  second->close();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events.size(), 1u);
  // The cancelled attempt never reached the listener, so `accepted` stays at the one connection
  // made above.
  EXPECT_EQ(accepted, 1);
}

// Once the delegate destroys the socket during the first read, the second read and the close are
// never delivered.
TEST_F(SimNetworkTest, DelegateMayDestroyTheSocketFromAnEvent) {
  listen();
  auto socket = connectedSocket();
  recorder.onRead = [&] { socket.reset(); };
  server->send("one");
  server->send("two");
  server->close();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660", "read one"}));
}

// Lookups are answered on the loop with every address in the order set, and an unknown name gets
// an empty list.
TEST_F(SimNetworkTest, LookupAnswersEveryAddressOnTheLoop) {
  net.setAddresses("im.example.test", {"10.0.0.1", "fd00::1", "fd00::2"});
  std::vector<std::string> found{"unset"}, unknown{"unset"};
  net.lookupHost("im.example.test", [&](std::vector<std::string> a) { found = std::move(a); });
  net.lookupHost("nowhere.test", [&](std::vector<std::string> a) { unknown = std::move(a); });
  EXPECT_EQ(found, (std::vector<std::string>{"unset"}));
  loop.runUntilIdle();
  EXPECT_EQ(found, (std::vector<std::string>{"10.0.0.1", "fd00::1", "fd00::2"}));
  EXPECT_TRUE(unknown.empty());
}

// drop() delivers data sent before it and discards data sent after it. The disconnect description
// is the one disconnectDescription gives for the cause.
TEST_F(SimNetworkTest, ServerEndsTheConnectionWithTheCauseItIsGiven) {
  listen();
  for (auto cause : {DisconnectCause::ClosedByPeer, DisconnectCause::Reset, DisconnectCause::TimedOut,
                     DisconnectCause::Unreachable, DisconnectCause::Other}) {
    recorder.events.clear();
    auto socket = connectedSocket();
    server->send("last");
    server->drop(cause);
    server->send("never");
    loop.runUntilIdle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660", "read last",
                                                         std::string("disconnect ") + disconnectDescription(cause)}));
    EXPECT_FALSE(socket->isConnected());
  }
}

// fd00::1 is tried first and has no listener. A refusal or an unreachable address moves on at
// once, at virtual time 0, while a silent address costs kConnectTimeout first. The connect event
// names the host as given, not the address used, and attempts() logs each try as "address:port".
TEST_F(SimNetworkTest, NameIsTriedAtEveryAddressInTurn) {
  net.setAddresses("dual.test", {"fd00::1", "10.0.0.1"});
  listen("10.0.0.1");
  struct Row {
    const char* what;
    std::function<void()> prepare;
    Duration connectedAfter;
  };
  std::vector<Row> rows{
      {"IPv6 refuses", [] {}, Duration(0)},
      {"IPv6 unreachable", [this] { net.setUnreachable("fd00::1"); }, Duration(0)},
      {"IPv6 silent", [this] { net.setSilent("fd00::1"); }, SimNetwork::kConnectTimeout},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    net.setUnreachable("fd00::1", false);
    net.setSilent("fd00::1", false);
    row.prepare();
    recorder.events.clear();
    std::size_t attemptsBefore = net.attempts().size();
    auto socket = net.makeSocket();
    socket->setDelegate(&recorder);
    auto start = loop.now();
    ASSERT_TRUE(socket->connectToHost("dual.test", 6660));
    ASSERT_TRUE(loop.runUntil([&] { return socket->isConnected(); }, Duration(60000)));
    EXPECT_EQ(loop.now() - start, row.connectedAfter);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"connect dual.test:6660"});
    EXPECT_EQ(std::vector<std::string>(net.attempts().begin() + static_cast<std::ptrdiff_t>(attemptsBefore),
                                       net.attempts().end()),
              (std::vector<std::string>{"fd00::1:6660", "10.0.0.1:6660"}));
  }
}

TEST_F(SimNetworkTest, NameWhoseAddressesAllFailEndsWithTheLastCause) {
  net.setAddresses("gone.test", {"10.0.0.8", "10.0.0.9"});
  net.setUnreachable("10.0.0.9");
  auto socket = net.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("gone.test", 6660));
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, std::vector<std::string>{"disconnect Host unreachable"});
  EXPECT_FALSE(socket->isConnected());
}

// After vanish() the server neither receives nor answers. The end comes only from a watch or from
// unanswered writes: without either, the link stays up for the whole hour. With the idle
// keepalive, 60000 ms of idle plus 3 probes of 10000 ms give 90000 ms. While writing, keepalive
// doesn't help, so the end comes at kRetransmissionGiveUp unless the user time-out of 90000 ms
// ends it first.
TEST_F(SimNetworkTest, HalfOpenLinkIsNoticedOnlyThroughTheLinkWatch) {
  listen();
  struct Row {
    const char* what;
    LinkWatch watch;
    bool writes;                       // the client writes after the server vanished
    std::optional<Duration> endsAfter;  // after the vanishing
  };
  // The field order is user time-out, keepalive idle, probe interval, then probe count. A 0 user
  // time-out leaves only the keepalive.
  const LinkWatch keepAlive{Duration(0), Duration(60000), Duration(10000), 3};
  const LinkWatch both{Duration(90000), Duration(60000), Duration(10000), 3};
  std::vector<Row> rows{
      {"idle, no watch", LinkWatch{}, false, std::nullopt},
      {"writing, no watch", LinkWatch{}, true, SimNetwork::kRetransmissionGiveUp},
      {"idle, keepalive", keepAlive, false, Duration(90000)},
      {"writing, keepalive only", keepAlive, true, SimNetwork::kRetransmissionGiveUp},
      {"writing, user time-out", both, true, Duration(90000)},
      {"idle, user time-out and keepalive", both, false, Duration(90000)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    recorder.events.clear();
    auto socket = net.makeSocket();
    socket->setDelegate(&recorder);
    socket->setLinkWatch(row.watch);
    ASSERT_TRUE(socket->connectToHost("10.0.0.1", 6660));
    loop.runUntilIdle();
    std::string seen;
    server->onData = [&](const std::string& bytes) { seen += bytes; };
    server->vanish();
    auto vanishedAt = loop.now();
    if (row.writes) socket->write("CCL\n\n");
    server->send("lost");
    // The bound is one hour of virtual time, 3600000 ms, which the "no watch, idle" row must
    // outlast without ending.
    bool ended = loop.runUntil([&] { return !socket->isConnected(); }, Duration(3600 * 1000));
    EXPECT_TRUE(seen.empty());
    if (!row.endsAfter) {
      EXPECT_FALSE(ended);
      EXPECT_EQ(recorder.events, std::vector<std::string>{"connect 10.0.0.1:6660"});
      continue;
    }
    ASSERT_TRUE(ended);
    EXPECT_EQ(loop.now() - vanishedAt, *row.endsAfter);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 10.0.0.1:6660", "disconnect Connection timed out"}));
  }
}
