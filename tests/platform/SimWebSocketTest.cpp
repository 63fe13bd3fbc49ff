/*
 * Exercises the simulated WebSocket pair. A SimWebSocketFactory on one SimRunLoop lets a test
 * listen on a URL. Each client socket it makes connects to that listener, which receives a
 * server-side object for the connection. Client events go to the recorder as text, and server
 * events go to serverGot and serverSawClose. Nothing is delivered until the loop turns, so each
 * test queues its sends, closes and failures, calls runUntilIdle, and compares the full event
 * lists: their order, what is dropped after an end, and that each end is reported once.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WebSocketRecorder.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"

using namespace platform;
using platform::sim::SimRunLoop;
using platform::sim::SimWebSocketFactory;
using platform::sim::SimWebSocketServerSide;

namespace {

using Recorder = testsupport::WebSocketRecorder;

class SimWebSocketTest : public ::testing::Test {
 protected:
  static constexpr const char* kUrl = "ws://calls.test:8089/one2one";
  SimRunLoop loop;
  SimWebSocketFactory sockets{loop};
  Recorder recorder;
  std::shared_ptr<SimWebSocketServerSide> server;  // the last accepted connection
  std::vector<std::string> serverGot;
  int serverSawClose = 0;

  // Keeps only the newest server side, so server and its callbacks refer to the latest connection
  // while serverGot and serverSawClose keep counting across connections.
  void listen() {
    sockets.listen(kUrl, [this](std::shared_ptr<SimWebSocketServerSide> side) {
      server = std::move(side);
      server->onText = [this](const std::string& t) { serverGot.push_back(t); };
      server->onClosed = [this] { ++serverSawClose; };
    });
  }
  // Turns the loop before returning, so the recorder already holds "open" or the failure by the
  // time the caller gets the socket.
  std::unique_ptr<WebSocket> openSocket() {
    auto socket = sockets.makeWebSocket();
    socket->setDelegate(&recorder);
    socket->open(kUrl);
    loop.runUntilIdle();
    return socket;
  }
};

}  // namespace

TEST_F(SimWebSocketTest, ReachesTheServerListeningOnItsUrlAndCarriesTextBothWaysInOrder) {
  listen();
  auto socket = openSocket();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->url(), kUrl);
  socket->sendText("one");
  socket->sendText("two");
  server->sendText("three");
  server->sendBinary("\x01\x02");
  loop.runUntilIdle();
  EXPECT_EQ(serverGot, (std::vector<std::string>{"one", "two"}));
  // Binary bytes are recorded raw after the tag, so the expected string holds the same two bytes.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "text three", "binary \x01\x02"}));
}

TEST_F(SimWebSocketTest, AUrlNobodyListensOnFailsOnceWithoutOpening) {
  sockets.listen("ws://calls.test:8089/other", [](auto) { FAIL() << "wrong listener reached"; });
  auto socket = openSocket();
  socket->sendText("lost");
  loop.runUntilIdle();
  // Only the failure is recorded: there is no open event, and the text sent on the refused socket
  // yields nothing.
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"fail Connection refused"}));
}

TEST_F(SimWebSocketTest, PingIsAnsweredByAPongAndTheServerMaySendOne) {
  listen();
  auto socket = openSocket();
  socket->ping();
  server->sendPong();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "pong", "pong"}));
}

TEST_F(SimWebSocketTest, TheServersCloseAndFailureEachEndTheSocketWithOneEvent) {
  struct Case {
    const char* name;
    bool fail;
    std::string expected;
  };
  for (const Case& c : {Case{"close", false, "close 4000 bye"}, Case{"fail", true, "fail reset"}}) {
    SCOPED_TRACE(c.name);
    recorder.events.clear();
    listen();
    auto socket = openSocket();
    if (c.fail) server->fail("reset");
    else server->close(4000, "bye");
    // Both of these come after the end and must add no event, so the socket reports exactly one
    // end.
    server->sendText("after the end");
    server->close(1000, "again");
    loop.runUntilIdle();
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", c.expected}));
    EXPECT_FALSE(server->isOpen());
    socket->sendText("too late");
    loop.runUntilIdle();
    EXPECT_TRUE(serverGot.empty());
  }
}

TEST_F(SimWebSocketTest, ClosingTellsTheServerAndNothingMoreReachesTheClient) {
  listen();
  auto socket = openSocket();
  server->sendText("on the way");
  // The text the server sent just before this is dropped: after close the client hears nothing,
  // not even a close event.
  socket->close();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open"}));
  EXPECT_EQ(serverSawClose, 1);
  EXPECT_FALSE(server->isOpen());
}

TEST_F(SimWebSocketTest, ClosingBeforeTheConnectionIsMadeReachesNoServer) {
  int accepted = 0;
  sockets.listen(kUrl, [&](auto) { ++accepted; });
  auto socket = sockets.makeWebSocket();
  socket->setDelegate(&recorder);
  socket->open(kUrl);
  socket->close();
  loop.runUntilIdle();
  EXPECT_EQ(accepted, 0);
  EXPECT_TRUE(recorder.events.empty());
  // The open was asked for, but closing before the loop turned kept it from reaching the listener.
  EXPECT_EQ(sockets.opensAsked(), 1);
}

TEST_F(SimWebSocketTest, ADestroyedSocketHearsNothingAndTheServerSeesItGo) {
  listen();
  auto socket = openSocket();
  server->sendText("pending");
  // Destroying the socket drops the pending text and counts as one close on the server side.
  socket.reset();
  loop.runUntilIdle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open"}));
  EXPECT_EQ(serverSawClose, 1);
}

// As the Qt socket: a text up to the bound arrives, a larger one fails the
// socket and the server sees the connection end.
TEST_F(SimWebSocketTest, AMessageAboveTheBoundFailsTheSocket) {
  listen();
  auto socket = openSocket();
  server->sendText(std::string(kMaxWebSocketMessage, 'a'));
  server->sendText(std::string(kMaxWebSocketMessage + 1, 'a'));
  server->sendText("after the end");
  loop.runUntilIdle();
  ASSERT_EQ(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events[1].size(), std::string("text ").size() + kMaxWebSocketMessage);
  EXPECT_EQ(recorder.events[2], "fail message too large");
  EXPECT_EQ(serverSawClose, 1);
  EXPECT_FALSE(server->isOpen());
}
