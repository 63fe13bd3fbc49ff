// Qt's WebSocket client against a QWebSocketServer on the loopback interface.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>
#include <QWebSocketServer>
#include <string>
#include <vector>

#include "QtTestApp.h"
#include "WebSocketRecorder.h"
#include "platform/qt/QtWebSocket.h"

using namespace platform;
using testsupport::spinUntil;

namespace {

using Recorder = testsupport::WebSocketRecorder;

class QtWebSocketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QWebSocketServer::newConnection, [this] {
      peer = server.nextPendingConnection();
      peer->setParent(&server);  // goes with the server
      QObject::connect(peer, &QWebSocket::textMessageReceived,
                       [this](const QString& t) { received.push_back(t.toStdString()); });
    });
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server.serverPort()) + "/one2one"; }
  std::unique_ptr<WebSocket> openSocket() {
    auto socket = sockets.makeWebSocket();
    socket->setDelegate(&recorder);
    socket->open(url());
    EXPECT_TRUE(spinUntil([&] { return !recorder.events.empty() && peer; }));
    return socket;
  }
  bool settle() {
    // Lets late duplicate endings arrive, if Qt were to send any.
    int turns = 0;
    return spinUntil([&] { return ++turns > 50; });
  }

  qt::QtWebSocketFactory sockets;
  QWebSocketServer server{"test", QWebSocketServer::NonSecureMode};
  QPointer<QWebSocket> peer;
  std::vector<std::string> received;
  Recorder recorder;
};

// A server that completes the opening handshake and from then on reads
// everything and answers nothing, pings included (a peer gone silent).
class SilentWebSocketServer {
 public:
  SilentWebSocketServer() {
    testsupport::qtTestApp();
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      peer_ = server_.nextPendingConnection();
      QObject::connect(peer_, &QTcpSocket::readyRead, [this] { read(); });
    });
  }
  std::string url() const { return "ws://127.0.0.1:" + std::to_string(server_.serverPort()) + "/one2one"; }
  // The frames' bytes the client sent after the handshake.
  const QByteArray& frames() const { return frames_; }

 private:
  void read() {
    const QByteArray bytes = peer_->readAll();
    if (upgraded_) {
      frames_ += bytes;
      return;
    }
    request_ += bytes;
    const auto end = request_.indexOf("\r\n\r\n");
    if (end < 0) return;
    QByteArray key;
    for (const QByteArray& line : request_.left(end).split('\n'))
      if (line.toLower().startsWith("sec-websocket-key:")) key = line.mid(line.indexOf(':') + 1).trimmed();
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1).toBase64();
    peer_->write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Accept: " + accept + "\r\n\r\n");
    upgraded_ = true;
    frames_ += request_.mid(end + 4);
  }

  QTcpServer server_;
  QPointer<QTcpSocket> peer_;
  QByteArray request_;
  QByteArray frames_;
  bool upgraded_ = false;
};

}  // namespace

TEST_F(QtWebSocketTest, CarriesTextAndReportsBinaryFramesAndPongs) {
  auto socket = openSocket();
  ASSERT_EQ(recorder.events, std::vector<std::string>{"open"});
  socket->sendText("{\"id\" : \"register\"}");
  peer->sendTextMessage("hello");
  peer->sendBinaryMessage(QByteArray("\x01\x02", 2));
  socket->ping();
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 4 && received.size() == 1; }));
  EXPECT_EQ(received[0], "{\"id\" : \"register\"}");
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "text hello", "binary \x01\x02", "pong"}));
}

TEST_F(QtWebSocketTest, TheServersCloseIsOneCloseWithItsCode) {
  auto socket = openSocket();
  peer->close(QWebSocketProtocol::CloseCodeGoingAway, "bye");
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 2; }));
  settle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "close 1001 bye"}));
}

TEST_F(QtWebSocketTest, ABrokenConnectionEndsWithOneEvent) {
  auto socket = openSocket();
  peer->abort();
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 2; }));
  settle();
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_TRUE(recorder.events[1].rfind("fail ", 0) == 0 || recorder.events[1].rfind("close ", 0) == 0)
      << recorder.events[1];
}

TEST_F(QtWebSocketTest, NoServerIsOneFailure) {
  QTcpServer reserved;  // a port known to have no WebSocket server once closed
  ASSERT_TRUE(reserved.listen(QHostAddress::LocalHost, 0));
  const auto port = reserved.serverPort();
  reserved.close();
  auto socket = sockets.makeWebSocket();
  socket->setDelegate(&recorder);
  socket->open("ws://127.0.0.1:" + std::to_string(port) + "/one2one");
  ASSERT_TRUE(spinUntil([&] { return !recorder.events.empty(); }));
  settle();
  ASSERT_EQ(recorder.events.size(), 1u);
  EXPECT_EQ(recorder.events[0], "fail Connection refused");
}

TEST_F(QtWebSocketTest, ClosingProducesNoEventAndTheServerSeesTheEnd) {
  auto socket = openSocket();
  bool peerGone = false;
  QObject::connect(peer, &QWebSocket::disconnected, [&] { peerGone = true; });
  socket->close();
  ASSERT_TRUE(spinUntil([&] { return peerGone; }));
  settle();
  EXPECT_EQ(recorder.events, std::vector<std::string>{"open"});
}

// A message up to the bound arrives whole; one above it (Qt would hold up
// to about 2 GiB) fails the socket with one event, and the server sees the
// connection end.
TEST_F(QtWebSocketTest, AMessageAboveTheBoundFailsTheSocket) {
  auto socket = openSocket();
  bool peerGone = false;
  QObject::connect(peer, &QWebSocket::disconnected, [&] { peerGone = true; });
  peer->sendTextMessage(QString(static_cast<qsizetype>(kMaxWebSocketMessage), QChar('a')));
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 2; }));
  EXPECT_EQ(recorder.events[1].size(), std::string("text ").size() + kMaxWebSocketMessage);
  peer->sendTextMessage(QString(static_cast<qsizetype>(kMaxWebSocketMessage) + 1, QChar('a')));
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 3 && peerGone; }));
  settle();
  ASSERT_EQ(recorder.events.size(), 3u);
  EXPECT_EQ(recorder.events[2], "fail message too large");
}

// A server that stops answering: pinged after the quiet time, given up
// (one failure, so the call on it ends) when the ping goes unanswered.
TEST_F(QtWebSocketTest, AServerThatStopsAnsweringIsPingedThenFails) {
  SilentWebSocketServer silent;
  qt::QtWebSocketFactory quick(LivenessIntervals{std::chrono::milliseconds(100), std::chrono::milliseconds(100)});
  auto socket = quick.makeWebSocket();
  socket->setDelegate(&recorder);
  socket->open(silent.url());
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() == 2; }));
  settle();
  EXPECT_EQ(recorder.events, (std::vector<std::string>{"open", "fail the server stopped answering"}));
  ASSERT_FALSE(silent.frames().isEmpty());
  EXPECT_EQ(static_cast<unsigned char>(silent.frames()[0]), 0x89) << "a ping, the only frame sent";
}

// A server that answers each ping stays up, round after round: twelve
// pings after a quiet time of 50 ms each, each answered. The pong's limit
// here only bounds a hang (a loaded machine may take a while to answer on
// loopback); that an answered ping puts the limit off again is the
// liveness rule's, tested on the virtual clock (WebSocketLivenessTest).
TEST_F(QtWebSocketTest, AServerThatAnswersPingsStaysUp) {
  qt::QtWebSocketFactory quick(LivenessIntervals{std::chrono::milliseconds(50), std::chrono::seconds(20)});
  auto socket = quick.makeWebSocket();
  socket->setDelegate(&recorder);
  socket->open(url());
  ASSERT_TRUE(spinUntil([&] { return recorder.events.size() >= 13; }));
  std::vector<std::string> expected(13, "pong");
  expected[0] = "open";
  EXPECT_EQ(std::vector<std::string>(recorder.events.begin(), recorder.events.begin() + 13), expected);
}

// What was sent last (a call's "stop") reaches the server though the socket
// is closed and dropped right after it.
TEST_F(QtWebSocketTest, TheLastTextArrivesThoughTheSocketGoesRightAfterIt) {
  auto socket = openSocket();
  socket->sendText("{\"id\" : \"stop\"}");
  socket->close();
  socket.reset();
  ASSERT_TRUE(spinUntil([&] { return !received.empty(); }));
  EXPECT_EQ(received, std::vector<std::string>{"{\"id\" : \"stop\"}"});
}
