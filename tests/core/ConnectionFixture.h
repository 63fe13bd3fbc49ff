/*
 * Builds a complete simulated client and a fake messaging server for connection tests. The client
 * consists of the application delegate, the message dispatcher, the network handler, recording
 * account services and the connection manager, and the server knows a single account. Members are
 * built in declaration order and hold references to one another, so the temporary directory and
 * world come first and the connection manager comes after everything it uses. The constructor
 * wires the login delegate, attaches and launches the app, and starts recording six connection
 * notifications. Helpers log in and push server commands, running the loop until the client has
 * handled them.
 */
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/AccountServices.h"
#include "core/AppDelegate.h"
#include "core/ConnectionDelegate.h"
#include "core/ConnectionManager.h"
#include "core/NetworkHandler.h"
#include "core/NotificationNames.h"
#include "core/UnpackParse.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "platform/sim/SimWorld.h"
#include "support/FakeDesktop.h"
#include "support/TempDir.h"

// The data layer as the connection manager reaches it: records each call;
// the directory requests go into the send queue as the directory manager's would.
struct FakeAccountServices : core::AccountServices {
  explicit FakeAccountServices(core::NetworkHandler& n) : network(n) {}
  core::NetworkHandler& network;
  std::string host;
  std::int64_t port = 0;
  std::vector<std::string> calls;
  std::optional<std::int32_t> openFailure;

  std::string loginServerIP() const override { return host; }
  std::int64_t imServerPort() const override { return port; }
  core::KvxCommand loginPacket(const std::string& account, const std::string& password) const override {
    core::KvxCommand c("USR");
    // The packet holds the fixed parameters "L" and "ATEN", followed by the account and then the
    // password.
    for (const char* p : {"L", "ATEN"}) c.AppendSParam(std::string(p));
    c.AppendSParam(account);
    c.AppendSParam(password);
    return c;
  }
  void applyLoginReply(const core::KvxCommand&) override { calls.push_back("applyLoginReply"); }
  std::optional<std::int32_t> openAccount() override {
    calls.push_back("openAccount");
    // Returns whatever openFailure holds, so a test can make opening the account report a code.
    return openFailure;
  }
  void prepareOwnUser(const core::KvxCommand&) override {
    calls.push_back("prepareOwnUser");
    network.intoSendQueue(core::KvxCommand("USIM"));
  }
  void downloadDirectory() override {
    calls.push_back("downloadDirectory");
    // Queues two LSV requests with ViewTypes 1 and 2, then one LGV, in the order the client would
    // send them.
    for (const char* v : {"1", "2"}) {
      core::KvxCommand lsv("LSV");
      lsv.SetProp("ViewTypes", std::string(v));
      network.intoSendQueue(std::move(lsv));
    }
    network.intoSendQueue(core::KvxCommand("LGV"));
  }
  void setBeingMultiLogin() override { calls.push_back("setBeingMultiLogin"); }
  void updateOwnInfo(const platform::Notification&) override { calls.push_back("updateOwnInfo"); }
  void endAccount() override { calls.push_back("endAccount"); }
  void markUnfinishedMessagesFailed() override { calls.push_back("markUnfinishedMessagesFailed"); }
};

// The login screen's side: what it was told, and when.
struct RecordingConnectionDelegate : core::ConnectionDelegate {
  explicit RecordingConnectionDelegate(platform::sim::SimRunLoop& l) : loop(l) {}
  platform::sim::SimRunLoop& loop;
  std::vector<std::string> events;
  std::vector<std::int32_t> codes;
  // Stays at -1 until the first sign-in records the loop's elapsed time.
  platform::Duration signedInAt{-1};
  void connectionManagerDidSignIn(core::ConnectionManager&) override {
    events.push_back("didSignIn");
    signedInAt = loop.elapsed();
  }
  void connectionManagerFailedWithError(core::ConnectionManager&, std::int32_t code) override {
    events.push_back("failed");
    codes.push_back(code);
  }
  void connectionManagerTimeroutWithCommand(core::ConnectionManager&, std::int32_t) override {
    events.push_back("timeout");
  }
};

// A client (application delegate attached and launched, connection manager,
// messaging connection) and a fake server that knows the account "alice".
class ConnectionFixture : public ::testing::Test {
 protected:
  static constexpr const char* kHost = "im.example.com";
  static constexpr std::uint16_t kPort = 6660;

  ConnectionFixture() {
    account.host = kHost;
    account.port = kPort;
    server.listenOn(world.network, kHost, kPort);
    session.addAccount({"alice", "secret"});
    // Jitter fixed at the middle: the waits are exactly 3, 6, 12... s.
    cm.serverReconnectBackoff() = core::ReconnectBackoff([] { return 0.5; });
    // Records the loop time of every Connecting milestone, so tests can measure the gaps between
    // reconnect attempts.
    cm.setMilestoneListener([this](core::LoginMilestone m) {
      if (m == core::LoginMilestone::Connecting) connectingAt.push_back(world.loop.elapsed());
    });
    app.setUserAccount("alice@corp.example");
    app.setUserPassword("secret");
    cm.setLoginViewDelegate(&delegate);
    // The app must be attached before launch, because launching shows the login screen through the
    // desktop services given here.
    app.attach({world.loop, world.notifications, world.preferences, cm, account, desktop.services(), {}});
    app.applicationDidFinishLaunching();
    // Each of the six notifications appends its name and time. The tokens live as long as the
    // fixture so the observations last the whole test.
    for (const char* name : {core::notifications::kNetworkConnectedNotification,
                             core::notifications::kNetworkDisconnectedNotification,
                             core::notifications::kNetworkReconnectNotification,
                             core::notifications::kNetworkConnecteTimeoutNotification,
                             core::notifications::kServerStopConnecteNotification,
                             core::notifications::kServerStopLoginingConnecteNotification}) {
      tokens.push_back(world.notifications.observe(name, [this](const platform::Notification& n) {
        posted.push_back(n.name);
        postedAt.push_back(world.loop.elapsed());
      }));
    }
  }
  ~ConnectionFixture() override {
    // The delegate pointer is cleared and the app detached before any member is destroyed, because
    // members are destroyed in reverse order after this body runs.
    cm.setLoginViewDelegate(nullptr);
    app.detach();
  }

  // Signs in and runs until the login is announced.
  void logIn() {
    cm.signIn();
    // Waits for up to 5 s of simulated time for the first delegate event, which must be a
    // successful sign-in.
    ASSERT_TRUE(world.loop.runUntil([this] { return !delegate.events.empty(); }, platform::seconds(5)));
    ASSERT_EQ(delegate.events.back(), "didSignIn");
    ASSERT_EQ(app.userStatus(), core::UserStatusOnline);
  }
  // Logs in and leaves the login screen for the main screen.
  void logInToMainScreen() {
    logIn();
    app.switchToMainController();
  }
  int countPosted(const std::string& name) const {
    return static_cast<int>(std::count(posted.begin(), posted.end(), name));
  }
  void serverSends(const core::KvxCommand& c) {
    // Sends the command in text form with doubled percent escaping. Running until idle lets the
    // client handle it before this call returns.
    ASSERT_TRUE(server.sendNow(c.textForm(false, core::PercentEscaping::Doubled)));
    world.loop.runUntilIdle();
  }

  testsupport::TempDir dir;
  // The world is built on the directory's path, so dir must be declared before it.
  platform::sim::SimWorld world{dir.path()};
  testsupport::FakeDesktop desktop;
  core::AppDelegate app;
  core::UnpackParse dispatcher;
  // The network handler reaches the app and the dispatcher, and both are declared above it so they
  // exist first.
  core::NetworkHandler network{world.loop, world.network, world.notifications, app, dispatcher};
  FakeAccountServices account{network};
  core::ConnectionManager cm{world.loop, world.notifications, app, network, dispatcher, account};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  RecordingConnectionDelegate delegate{world.loop};
  std::vector<platform::ObserverToken> tokens;
  std::vector<std::string> posted;
  std::vector<platform::Duration> postedAt;
  std::vector<platform::Duration> connectingAt;
};
