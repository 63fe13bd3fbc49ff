// Two clients' call SDKs on the production platform (Qt's WebSocket and
// HTTP) against the test call server program on loopback.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>
#include <chrono>
#include <string>

#include "CallClient.h"
#include "peer/FakeCallServer.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtWebSocket.h"
#include "support/qt/SpinUntil.h"

using namespace rtcsdk;
using namespace rtcsdktest;
using testsupport::spinEventLoopUntil;

namespace {

// The fake_call_server program, its port and everything it printed.
class CallServerProcess {
 public:
  // Runs the server program with the given arguments. Standard output is appended to output_ as it
  // arrives; the signal fires only while a Qt event loop runs, such as inside spinEventLoopUntil.
  explicit CallServerProcess(const QStringList& arguments = {}) {
    process_.setProgram(KVX_FAKE_CALL_SERVER);
    process_.setArguments(arguments);
    QObject::connect(&process_, &QProcess::readyReadStandardOutput,
                     [this] { output_ += process_.readAllStandardOutput().toStdString(); });
    process_.start();
  }
  ~CallServerProcess() {
    // Kills the process, then waits up to 5000 ms so it does not outlive the fixture.
    process_.kill();
    process_.waitForFinished(5000);
  }
  // The port, once the program says it listens; 0 when it does not.
  int waitForPort() {
    // Spins until the first full line arrives.
    spinEventLoopUntil([&] { return output_.find('\n') != std::string::npos; });
    if (output_.rfind("listening ", 0) != 0) return 0;
    // Reads the number after the 10-character "listening " prefix, e.g. "listening 40123\n" gives
    // 40123; stoi stops at the newline.
    return std::stoi(output_.substr(10));
  }
  // A line matches only with a newline on both sides, so the very first line and an unterminated
  // last line never match.
  bool printed(const std::string& line) const { return output_.find("\n" + line + "\n") != std::string::npos; }
  const std::string& output() const { return output_; }

 private:
  QProcess process_;
  std::string output_;
};

class CallLoopbackTest : public ::testing::Test {
 protected:
  // A port of 0 means the program never reported listening; the assertion prints what it did say.
  void SetUp() override {
    port = server.waitForPort();
    ASSERT_GT(port, 0) << server.output();
    address = "ws://127.0.0.1:" + std::to_string(port);
  }

  // Constructed before the clients and destroyed after them, so the server is still running while
  // the clients shut down.
  CallServerProcess server;
  int port = 0;
  std::string address;
  platform::qt::QtRunLoop loop;
  platform::qt::QtHttpClient http;
  platform::qt::QtWebSocketFactory sockets;
  // Each client offers one candidate; the call test expects each side to receive the other's.
  CallClient alice{"alice", loop, http, sockets, {{"audio", 0, "alice-c1"}}};
  CallClient bob{"bob", loop, http, sockets, {{"video", 1, "bob-c1"}}};
};

}  // namespace

TEST_F(CallLoopbackTest, ACallFromRegistrationToHangUpThroughQtsWebSocketAndHttp) {
  alice.sdk().initWithURL(address);
  // Blocks until the ICE list has been fetched from the server program over HTTP.
  ASSERT_TRUE(spinEventLoopUntil([&] { return alice.sdk().getICEServers().has_value(); })) << server.output();
  EXPECT_EQ(alice.sdk().getICEServers()->size(), 0u) << "read from the program's HTTP reply: it runs no STUN or TURN";

  alice.sdk().callFrom("bob", "alice", {false, 15, "base"}, &alice.app, &alice.app);
  ASSERT_TRUE(spinEventLoopUntil([&] { return alice.app.presented == 1; })) << server.output();
  bob.sdk().initWithURL(address);
  bob.sdk().callBy("bob", "alice", {false, 15, "high"}, &bob.app, &bob.app);
  // Waits until both sides hold a session, one answer and the far side's candidate, whichever side
  // gets there first.
  ASSERT_TRUE(spinEventLoopUntil([&] {
    return alice.session() && bob.session() && alice.session()->answers.size() == 1 &&
           bob.session()->answers.size() == 1 && alice.session()->remoteCandidates.size() == 1 &&
           bob.session()->remoteCandidates.size() == 1;
  })) << server.output();
  EXPECT_EQ(alice.session()->remoteCandidates[0], (RTCICECandidate{"video", 1, "bob-c1"}));
  EXPECT_EQ(bob.session()->remoteCandidates[0], (RTCICECandidate{"audio", 0, "alice-c1"}));
  EXPECT_EQ(bob.session()->answers[0].sdp, peer::FakeCallServer::cannedAnswer("bob"));
  for (const char* line : {"alice > register", "bob > call", "alice < incomingCall", "alice > incomingCallResponse",
                           "alice < startCommunication", "bob < callResponse"})
    EXPECT_TRUE(server.printed(line)) << line << "\n" << server.output();

  // bob hangs up; alice learns of it through the server's "stopCommunication".
  EXPECT_TRUE(bob.sdk().stopCall());
  ASSERT_TRUE(spinEventLoopUntil([&] { return alice.app.closed.size() == 1; })) << server.output();
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"should close"});
  EXPECT_EQ(bob.app.closed, std::vector<std::string>{"should close"});
  EXPECT_TRUE(server.printed("bob > stop"));
  EXPECT_TRUE(server.printed("alice < stopCommunication"));
}

TEST_F(CallLoopbackTest, NoServerOnThePortEndsTheCallWithChannelClosed) {
  // Nothing listens on port 1, so the socket fails and the call ends with "channel closed".
  alice.sdk().initWithURL("ws://127.0.0.1:1");
  alice.sdk().callFrom("bob", "alice", {}, &alice.app, &alice.app);
  ASSERT_TRUE(spinEventLoopUntil([&] { return !alice.app.closed.empty(); }));
  EXPECT_EQ(alice.app.closed, std::vector<std::string>{"channel closed"});
}
