/*
 * Builds, for each test, a simulated world in which the messaging connection talks to a fake
 * server listening at a fixed host and port. A command dispatcher, an application delegate and a
 * fake reconnect bookkeeper are wired in. Tests call connect or goOnline, then run the simulated
 * loop until idle so that connection and data events arrive. The two stop notices the connection
 * posts are recorded by name in posted.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/AppDelegate.h"
#include "core/NetworkHandler.h"
#include "core/ReconnectState.h"
#include "core/UnpackParse.h"
#include "peer/FakeMessagingServer.h"
#include "platform/sim/SimWorld.h"
#include "support/TempDir.h"

// Records every command a verb's dispatch hands it.
struct RecordingReceiver : core::UnpacketParserDelegate {
  // Keeps a copy of every command in arrival order. `also` lets a test act during dispatch, for
  // example by disconnecting.
  std::vector<core::KvxCommand> got;
  std::function<void(const core::KvxCommand&)> also;
  void handleResponse(const core::KvxCommand& c) override {
    got.push_back(c);
    if (also) also(c);
  }
};

// The connection manager's bookkeeping as the messaging connection sees it.
struct FakeReconnectState : core::ReconnectState {
  std::int64_t count = 0;
  bool disconnectServer = false;
  // Counts calls, so tests can tell whether a loss stopped the reconnect timers and how often.
  int timersStopped = 0;
  std::int64_t reconnectServerLoginCount() const override { return count; }
  void setReconnectServerLoginCount(std::int64_t c) override { count = c; }
  void setIsDisconnectServier(bool v) override { disconnectServer = v; }
  void stopReconnectServerTimers() override { ++timersStopped; }
};

// The simulated world with the messaging connection and a fake server.
class MessagingFixture : public ::testing::Test {
 protected:
  static constexpr const char* kHost = "10.1.2.3";
  static constexpr std::uint16_t kPort = 5222;

  MessagingFixture() {
    server.listenOn(world.network, kHost, kPort);
    network.setReconnectState(&reconnect);
  }

  void connect() {
    ASSERT_TRUE(network.connectionToServer(kHost, kPort));
    // connectionToServer only starts the attempt. The loop has to run until idle before
    // isConnected can hold.
    world.loop.runUntilIdle();
    ASSERT_TRUE(network.isConnected());
  }
  void goOnline() {
    connect();
    app.setUserStatus(core::UserStatusOnline);
  }
  void serverSends(const std::string& bytes) {
    ASSERT_TRUE(server.sendNow(bytes));
    world.loop.runUntilIdle();
  }
  std::vector<std::string> postedNames() const { return posted; }

  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  // Declared after world, app and dispatcher because members are built in declaration order and
  // this one takes references to them.
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  FakeReconnectState reconnect;
  peer::FakeMessagingServer server;
  std::vector<std::string> posted;
  // Subscribed at construction, so a notice posted by any step of a test is caught.
  platform::ObserverToken stopToken = world.notifications.observe(
      "ServerStopConnecteNotification", [this](const platform::Notification& n) { posted.push_back(n.name); });
  platform::ObserverToken stopLoginToken = world.notifications.observe(
      "ServerStopLoginingConnecteNotification", [this](const platform::Notification& n) { posted.push_back(n.name); });
};
