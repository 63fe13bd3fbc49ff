#include <gtest/gtest.h>

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <dirent.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "QtTestApp.h"
#include "platform/qt/QtNetwork.h"

using namespace platform;
using testsupport::spinUntil;

namespace {

// Reads are gathered in `read` but not written to `events`, so `events` holds only connects and
// disconnects. `onRead` runs after each chunk, letting a test act in the middle of delivery.
struct SocketRecorder : TcpSocketDelegate {
  std::vector<std::string> events;
  std::string read;
  std::function<void()> onRead;
  bool connected = false, disconnected = false;
  // Stays Other until a disconnect sets it.
  DisconnectCause cause = DisconnectCause::Other;
  void socketDidConnect(const std::string& host, std::uint16_t port) override {
    connected = true;
    events.push_back("connect " + host + ":" + std::to_string(port));
  }
  void socketDidRead(const std::string& bytes) override {
    read += bytes;
    if (onRead) onRead();
  }
  void socketDidDisconnect(DisconnectCause c, const std::string& description) override {
    disconnected = true;
    cause = c;
    events.push_back("disconnect " + description);
  }
};

// A real listener on the loopback interface; keeps the accepted connection.
class Loopback : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    port = server.serverPort();
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // Each new connection replaces `peer`, and tests that reconnect set it to null first so they
      // can wait for the new one.
      peer = server.nextPendingConnection();
      // `received` gathers bytes from every connection in turn.
      QObject::connect(peer, &QTcpSocket::readyRead, [this] { received += peer->readAll().toStdString(); });
    });
  }
  // Returns only after both ends agree: the delegate saw the connect and the server accepted the
  // connection.
  std::unique_ptr<TcpSocket> connectClient() {
    auto socket = network.makeSocket();
    socket->setDelegate(&recorder);
    EXPECT_TRUE(socket->connectToHost("127.0.0.1", port));
    EXPECT_TRUE(spinUntil([&] { return recorder.connected && peer; }));
    return socket;
  }

  qt::QtNetwork network;
  QTcpServer server;
  // A QPointer becomes null if the QTcpSocket is destroyed, so `peer` tests false then.
  QPointer<QTcpSocket> peer;
  std::string received;
  std::uint16_t port = 0;
  SocketRecorder recorder;
};

// This process's TCP socket whose local port is `port`; -1 when none.
int socketWithLocalPort(std::uint16_t port) {
  // Lists this process's open descriptors. The directory exists on Linux only, and -1 is returned
  // when it can't be opened.
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return -1;
  int found = -1;
  while (dirent* entry = ::readdir(dir)) {
    int fd = std::atoi(entry->d_name);
    // "." and ".." parse to 0 under atoi, so this test skips them along with descriptors 0 to 2.
    if (fd <= 2) continue;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // Descriptors that are not sockets fail getsockname and are skipped.
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    std::uint16_t local = 0;
    // The port is stored in network byte order, so it is converted before the comparison.
    if (address.ss_family == AF_INET) local = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6) local = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    // The server side of the connection has the listener's port as its local port, so only the
    // client socket matches the client's port.
    if (local == port) {
      found = fd;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

int intOption(int fd, int level, int name) {
  int value = -1;
  socklen_t length = sizeof value;
  // Gives -1 when getsockopt fails, which none of the checked options return on success.
  return ::getsockopt(fd, level, name, &value, &length) == 0 ? value : -1;
}

}  // namespace

// A second connect while connecting is refused. Bytes written before the connection is up go out
// first, and about 229 KB in each direction arrive complete and in order.
TEST_F(Loopback, ConnectsAndCarriesDataBothWaysInOrder) {
  auto socket = network.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("127.0.0.1", port));
  EXPECT_FALSE(socket->connectToHost("127.0.0.1", port));  // already connecting
  socket->write("early ");                                  // before the connection is up
  ASSERT_TRUE(spinUntil([&] { return recorder.connected && peer; }));
  EXPECT_TRUE(socket->isConnected());
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"connect 127.0.0.1:" + std::to_string(port)}));

  std::string big;
  // Each line is "line N\r\n": 7 bytes plus the digits of N. Over 0 to 19999 that totals 140000 +
  // 88890 = 228890 bytes.
  for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i) + "\r\n";
  socket->write("USR CmdID:1\r\n\r\n");
  socket->write(big);
  const std::string expected = "early USR CmdID:1\r\n\r\n" + big;
  // TCP may split the stream, so the wait is on the byte count, not on a number of reads.
  ASSERT_TRUE(spinUntil([&] { return received.size() >= expected.size(); }));
  EXPECT_EQ(received, expected);

  peer->write("中文 reply\r\n");
  peer->write(QByteArray(big.data(), static_cast<qsizetype>(big.size())));
  // 14 is the UTF-8 length of the first reply: 6 bytes for the two CJK characters, 6 for " reply"
  // and 2 for CRLF.
  ASSERT_TRUE(spinUntil([&] { return recorder.read.size() >= big.size() + 14; }));
  EXPECT_EQ(recorder.read, "中文 reply\r\n" + big);
  EXPECT_FALSE(recorder.disconnected);
}

// An orderly close by the server delivers its last data, then one disconnect with cause
// ClosedByPeer, and leaves the socket free to connect again.
TEST_F(Loopback, PeerCloseEndsTheConnectionAsClosedByPeer) {
  auto socket = connectClient();
  peer->write("bye");
  peer->disconnectFromHost();
  ASSERT_TRUE(spinUntil([&] { return recorder.disconnected; }));
  EXPECT_EQ(recorder.read, "bye");  // data sent before the close arrives first
  EXPECT_EQ(recorder.cause, DisconnectCause::ClosedByPeer);
  EXPECT_EQ(recorder.events.back(), "disconnect Socket closed by remote peer");
  EXPECT_FALSE(socket->isConnected());
  // The socket can connect again.
  recorder = SocketRecorder{};
  peer = nullptr;
  ASSERT_TRUE(socket->connectToHost("127.0.0.1", port));
  EXPECT_TRUE(spinUntil([&] { return recorder.connected && peer; }));
}

// A refused connection produces one disconnect and no connect event, and the bytes written
// meanwhile are dropped. An empty host is turned down at once with false.
TEST_F(Loopback, PortWithoutListenerIsRefused) {
  // Bound but not listening: the port stays ours, and connections to it are refused.
  QTcpSocket holder;
  // bind() without listen() holds the port, so no one else can listen on it while the test runs.
  ASSERT_TRUE(holder.bind(QHostAddress::LocalHost, 0));
  auto socket = network.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("127.0.0.1", holder.localPort()));
  socket->write("lost");
  ASSERT_TRUE(spinUntil([&] { return recorder.disconnected; }));
  EXPECT_EQ(recorder.cause, DisconnectCause::Refused);
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"disconnect Connection refused"}));
  EXPECT_FALSE(socket->isConnected());
  EXPECT_FALSE(socket->connectToHost("", port));
}

// Closing from the owner's side reports nothing to the delegate, yet the server still sees the
// connection end.
TEST_F(Loopback, CloseProducesNoEventAndThePeerSeesTheEnd) {
  auto socket = connectClient();
  bool peerSawEnd = false;
  QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerSawEnd = true; });
  peer->write("in flight");
  socket->close();
  EXPECT_FALSE(socket->isConnected());
  ASSERT_TRUE(spinUntil([&] { return peerSawEnd; }));
  EXPECT_EQ(recorder.events.size(), 1u);  // only the connect
  EXPECT_FALSE(recorder.disconnected);
}

// Resetting the unique_ptr inside socketDidRead must not crash. No later read or disconnect may
// reach the delegate, and destroying the socket closes the connection.
TEST_F(Loopback, DelegateMayDestroyTheSocketWhileReading) {
  auto socket = connectClient();
  bool destroyed = false, peerSawEnd = false;
  QObject::connect(peer, &QTcpSocket::disconnected, [&] { peerSawEnd = true; });
  recorder.onRead = [&] {
    socket.reset();
    destroyed = true;
  };
  peer->write("one");
  ASSERT_TRUE(spinUntil([&] { return destroyed; }));
  peer->write("two");
  ASSERT_TRUE(spinUntil([&] { return peerSawEnd; }));  // the destroyed socket was closed
  EXPECT_EQ(recorder.read, "one");
  EXPECT_FALSE(recorder.disconnected);
}

// SO_LINGER on with a zero linger time makes abort() send a reset. The test asks only for a single
// disconnect, whatever its cause.
TEST_F(Loopback, PeerResetEndsTheConnection) {
  auto socket = connectClient();
  linger noLinger{1, 0};
  ::setsockopt(static_cast<int>(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
  peer->abort();  // a reset, not an orderly close
  ASSERT_TRUE(spinUntil([&] { return recorder.disconnected; }));
  EXPECT_EQ(recorder.events.size(), 2u);  // the connect and one end
  EXPECT_FALSE(socket->isConnected());
}

// The watch must reach the kernel on each connect, shown by checking it in two rounds on the same
// socket. The durations are in milliseconds: 90000 goes to TCP_USER_TIMEOUT as is, while 60000 and
// 10000 become the keepalive idle time and interval in seconds, 60 and 10, and 3 is the probe
// count.
TEST_F(Loopback, LinkWatchIsSetOnEveryConnection) {
  auto socket = network.makeSocket();
  socket->setDelegate(&recorder);
  socket->setLinkWatch(LinkWatch{Duration(90000), Duration(60000), Duration(10000), 3});
  for (int round = 0; round < 2; ++round) {
    recorder = SocketRecorder{};
    peer = nullptr;
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", port));
    ASSERT_TRUE(spinUntil([&] { return recorder.connected && peer; }));
    // The client's local port is the port the server sees as the peer's.
    int fd = socketWithLocalPort(peer->peerPort());
    ASSERT_GE(fd, 0);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 90000);
    EXPECT_EQ(intOption(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPIDLE), 60);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    EXPECT_EQ(intOption(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);
    socket->close();
  }
}

TEST_F(Loopback, HostNameIsTriedAtEveryAddress) {
  // The listener takes IPv4 only; "localhost" may resolve to ::1 first.
  auto socket = network.makeSocket();
  socket->setDelegate(&recorder);
  ASSERT_TRUE(socket->connectToHost("localhost", port));
  ASSERT_TRUE(spinUntil([&] { return recorder.connected || recorder.disconnected; }));
  EXPECT_TRUE(recorder.connected);
  EXPECT_FALSE(recorder.disconnected);
}

TEST(QtNetworkLookup, AnswersEveryAddressOfAHost) {
  testsupport::qtTestApp();
  qt::QtNetwork network;
  std::vector<std::string> found;
  bool done = false;
  network.lookupHost("127.0.0.1", [&](std::vector<std::string> a) {
    found = std::move(a);
    done = true;
  });
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_EQ(found, (std::vector<std::string>{"127.0.0.1"}));
  // A name from the hosts file (no DNS server needed).
  done = false;
  network.lookupHost("localhost", [&](std::vector<std::string> a) {
    found = std::move(a);
    done = true;
  });
  ASSERT_TRUE(spinUntil([&] { return done; }));
  EXPECT_NE(std::find(found.begin(), found.end(), "127.0.0.1"), found.end());
}
