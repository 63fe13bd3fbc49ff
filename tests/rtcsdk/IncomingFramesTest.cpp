// What a received frame does to a running call, through the whole client
// stack on the simulated WebSocket (the test plays the server).
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "CallClient.h"
#include "platform/sim/SimHttp.h"
#include "platform/sim/SimRunLoop.h"
#include "platform/sim/SimWebSocket.h"

using namespace rtcsdktest;
using platform::sim::SimWebSocketServerSide;

namespace {
// {"id":"error","message":"xxx..."} of exactly `size` bytes.
std::string paddedError(std::size_t size) {
  const std::string head = R"({"id":"error","message":")", tail = R"("})";
  // The x padding makes the whole frame exactly size bytes; size must be no smaller than head and
  // tail together, or the subtraction wraps around.
  return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}
}  // namespace

TEST(IncomingFrames, AnUnexpectedFrameEndsTheShownCallWithItsReason) {
  platform::sim::SimRunLoop loop;
  platform::sim::SimHttpClient http{loop};
  platform::sim::SimWebSocketFactory sockets{loop};
  std::shared_ptr<SimWebSocketServerSide> server;
  // The test's server answers every register message with an accepted registerResponse. The
  // handler holds only a weak pointer, because capturing side itself would make the side own its
  // own handler.
  sockets.listen("ws://calls.test:8089/one2one", [&](std::shared_ptr<SimWebSocketServerSide> side) {
    server = side;
    std::weak_ptr<SimWebSocketServerSide> weak = side;
    side->onText = [weak](const std::string& text) {
      if (auto s = weak.lock(); s && text.find("\"register\"") != std::string::npos)
        s->sendText(R"({"id":"registerResponse","response":"accepted"})");
    };
  });
  CallClient alice{"alice", loop, http, sockets, {}};

  struct Row {
    const char* name;
    std::function<void(SimWebSocketServerSide&)> frame;
    std::string reason;
  };
  // reason is what app.closed must hold afterwards. An error frame or an unknown id closes with
  // the id as reason; a binary frame, an oversized one, a server close or a failure gives "channel
  // closed". Text that is not a JSON object with an id gives "(none)". The size limit is
  // inclusive: exactly 1 << 20 bytes is still read.
  const Row rows[] = {
      {"an error message", [](SimWebSocketServerSide& s) { s.sendText(R"({"id":"error","message":"Invalid"})"); }, "error"},
      {"an unknown id", [](SimWebSocketServerSide& s) { s.sendText(R"({"id":"pause"})"); }, "pause"},
      {"a binary frame", [](SimWebSocketServerSide& s) { s.sendBinary(std::string("\0\1", 2)); }, "channel closed"},
      // A message of 1 MiB is read; a byte more and it is refused unread.
      {"an error message of 1 MiB", [](SimWebSocketServerSide& s) { s.sendText(paddedError(1 << 20)); }, "error"},
      {"a message above 1 MiB", [](SimWebSocketServerSide& s) { s.sendText(paddedError((1 << 20) + 1)); },
       "channel closed"},
      {"text that is not JSON", [](SimWebSocketServerSide& s) { s.sendText("hello"); }, "(none)"},
      {"JSON that is not an object", [](SimWebSocketServerSide& s) { s.sendText(R"(["id","error"])"); }, "(none)"},
      {"an object without an id", [](SimWebSocketServerSide& s) { s.sendText(R"({"response":"accepted"})"); }, "(none)"},
      {"the server's close", [](SimWebSocketServerSide& s) { s.close(1001, "going away"); }, "channel closed"},
      {"a broken connection", [](SimWebSocketServerSide& s) { s.fail("reset"); }, "channel closed"},
  };
  // Every row starts a fresh call on the same client after clearing its records, so each row also
  // depends on the previous ending having closed the transport.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    alice.app.closed.clear();
    alice.app.dismissed = 0;
    alice.sdk().initWithURL("ws://calls.test:8089");
    alice.sdk().callFrom("bob", "alice", {}, &alice.app, &alice.app);
    loop.runUntilIdle();
    // The frame is only sent once the call is presented, so each ending is seen from that state.
    ASSERT_EQ(alice.sdk().caller()->state(), rtcsdk::RtcCaller::State::Presented);
    row.frame(*server);
    loop.runUntilIdle();
    EXPECT_EQ(alice.app.closed, std::vector<std::string>{row.reason});
    EXPECT_EQ(alice.app.dismissed, 1);
    EXPECT_FALSE(alice.root.network().hasWebSocket()) << "the transport is closed for the next call";
  }
}
