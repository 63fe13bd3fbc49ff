/*
 * Tests drive the fake messaging server through the shared fixture. A loaded script or queued
 * sends decide what the server answers, and the dispatcher delivers each answer to a
 * RecordingReceiver registered for one verb. runUntilIdle lets each exchange finish before the
 * checks, and every test unregisters its local receiver before it goes out of scope.
 */
#include <gtest/gtest.h>

#include "MessagingFixture.h"
#include "peer/PeerScript.h"

using namespace core;
using platform::seconds;

using FakeMessagingServerTest = MessagingFixture;

TEST_F(FakeMessagingServerTest, ScriptRunsStepByStepAndRecordsWhatItReceived) {
  RecordingReceiver r;
  dispatcher.registerResponseDelegate(&r, "USR");
  server.loadScript(
      "# login, then one heartbeat, then hang up\n"
      "expect USR\n"
      "send USR 1 \\xe4\\xbd\\xa0\\nCmdID:1\\n\\n\n"
      "expect CCL\n"
      "close\n");
  connect();
  network.sendPacket(KvxCommand("LSV"));
  world.loop.runUntilIdle();
  // An "expect" step does not advance on another verb, though receivedVerbs still lists that verb.
  EXPECT_TRUE(r.got.empty());  // still waiting for "USR"
  network.sendPacket(KvxCommand("USR"));
  world.loop.runUntilIdle();
  ASSERT_EQ(r.got.size(), 1u);
  // The script's escaped bytes arrive unescaped as the reply's third parameter.
  EXPECT_EQ(r.got[0].GetParam(2), "你");
  EXPECT_FALSE(server.scriptDone());
  app.setUserStatus(UserStatusOnline);
  network.sendPacket(KvxCommand("CCL"));
  world.loop.runUntilIdle();
  // The last step, "close", hangs up the client.
  EXPECT_TRUE(server.scriptDone());
  EXPECT_FALSE(network.isConnected());
  EXPECT_EQ(posted.size(), 1u);
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"LSV", "USR", "CCL"}));
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST_F(FakeMessagingServerTest, SendWaitsForAConnectionAndRefuseStopsAccepting) {
  RecordingReceiver r;
  dispatcher.registerResponseDelegate(&r, "SCL");
  // The reply is queued before any client exists and is delivered on connect, after which the
  // server refuses new connections.
  server.send("SCL\n\n").refuse();
  EXPECT_FALSE(server.scriptDone());
  connect();
  EXPECT_EQ(r.got.size(), 1u);
  EXPECT_TRUE(server.isRefusing());
  network.disconnect();
  // The call succeeds, and the refusal only shows after the loop runs.
  EXPECT_TRUE(network.connectionToServer(kHost, kPort));
  world.loop.runUntilIdle();
  EXPECT_FALSE(network.isConnected());
  EXPECT_EQ(server.connectionCount(), 1u);
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST_F(FakeMessagingServerTest, AutomaticRepliesAnswerEveryCommandOfAVerb) {
  // The handler answers every matching command, so three commands draw three replies.
  server.onCommand("CCL", [this](const KvxCommand&) { server.sendNow("CCL\n\n"); });
  RecordingReceiver r;
  dispatcher.registerResponseDelegate(&r, "CCL");
  connect();
  for (int i = 0; i < 3; ++i) network.sendPacket(KvxCommand("CCL"));
  world.loop.runUntilIdle();
  EXPECT_EQ(r.got.size(), 3u);
  dispatcher.unregisterAllResponseDelegate(&r);
}

TEST(PeerScript, UnknownStepIsRejectedWithItsLine) {
  EXPECT_THROW(peer::parseScript("expect USR\nfrobnicate\n"), std::invalid_argument);
  // Blank and "#" lines are skipped and the "\r" is dropped, so only two steps remain; the escaped
  // backslash gives a backslash and "n", not a newline.
  auto steps = peer::parseScript("\n# c\nsend a\\tb\\\\n\nclose\r\n");
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].argument, "a\tb\\n");
}
