// The WebSocket's watch over a quiet server, on the virtual clock.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/WebSocketLiveness.h"
#include "platform/sim/SimRunLoop.h"

using platform::seconds;

// Opened at 0 s; frames or pongs arrive at the given times. The socket pings
// 15 s after the last thing it heard and gives up 15 s after the ping.
TEST(WebSocketLiveness, PingsAQuietServerAndGivesUpWhenNothingAnswers) {
  struct Case {
    const char* name;
    std::vector<double> heard;     // a frame or a pong, seconds after the open
    std::optional<double> stopAt;  // the socket ended or was closed
    std::vector<double> pings;
    std::optional<double> deadAt;
  } cases[] = {
      {"silence fails at 30 s", {}, {}, {15}, 30},
      {"frames every 10 s keep it alive", {10, 20, 30, 40, 50}, {}, {65}, 80},
      {"a pong to the ping keeps it alive", {15.2}, {}, {15, 30.2}, 45.2},
      {"a frame just before the limit keeps it alive", {29.9}, {}, {15, 44.9}, 59.9},
      {"stop before the ping", {}, 10, {}, {}},
      {"stop after the ping", {}, 20, {15}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    platform::sim::SimRunLoop loop;
    const auto opened = loop.now();
    auto at = [&] { return std::chrono::duration<double>(loop.now() - opened).count(); };
    std::vector<double> pings;
    std::vector<double> deaths;
    platform::WebSocketLiveness liveness(
        loop, [&] { pings.push_back(at()); }, [&] { deaths.push_back(at()); });
    liveness.heard();
    for (double t : c.heard) loop.schedule(seconds(t), [&] { liveness.heard(); });
    if (c.stopAt) loop.schedule(seconds(*c.stopAt), [&] { liveness.stop(); });
    loop.runFor(seconds(200));
    ASSERT_EQ(pings.size(), c.pings.size());
    for (std::size_t i = 0; i < pings.size(); ++i) EXPECT_NEAR(pings[i], c.pings[i], 1e-9);
    ASSERT_EQ(deaths.size(), c.deadAt ? 1u : 0u) << "given up once at most";
    if (c.deadAt) {
      EXPECT_NEAR(deaths[0], *c.deadAt, 1e-9);
    }
  }
}
