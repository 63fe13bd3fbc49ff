// Qt's HTTP GET against a one-request-per-connection server on loopback
// that keeps the raw request and answers a fixed status and body.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <string>

#include "QtTestApp.h"
#include "platform/qt/QtHttp.h"

using namespace platform;
using testsupport::spinUntil;

namespace {

// Fixture whose server adds each connection's bytes to the shared `request` and answers once with
// the current `status` and `body`. Because `request` is never cleared by the fixture, a test that
// makes several requests must clear it itself.
class QtHttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    // Port 0 lets the system pick a free port, and url() reads it back with serverPort().
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      // One newConnection signal may stand for several queued connections, so the loop takes them
      // all until nextPendingConnection() gives null.
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          request += socket->readAll().toStdString();
          // The request can arrive in several readyRead chunks. The reply waits for the blank line
          // that ends the header, and no request body is expected after it.
          if (request.find("\r\n\r\n") == std::string::npos) return;
          // Content-Length comes from the body, so body "{}" gives "Content-Length: 2".
          // "Connection: close" and the disconnect that follows end the exchange after one reply.
          std::string head = "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Length: " +
                             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n";
          socket->write((head + body).c_str(), static_cast<qint64>(head.size() + body.size()));
          socket->disconnectFromHost();
        });
      }
    });
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(server.serverPort()) + path;
  }
  struct Got {
    bool done = false;
    HttpResult result;
    std::string body;
  };
  // Starts the GET, then spins Qt's event loop until the callback has filled `got`. The default
  // cap is 1 << 16, which is 65536 bytes.
  Got get(const std::string& u, const HttpHeaders& headers = {}, std::int64_t cap = 1 << 16) {
    Got got;
    client.get(u, headers, cap, [&](HttpResult r, std::string b) { got = {true, r, std::move(b)}; });
    EXPECT_TRUE(spinUntil([&] { return got.done; }));
    return got;
  }
  // The value of a request header field, matched without regard to case.
  std::vector<std::string> headerValues(const std::string& name) const {
    std::vector<std::string> values;
    std::string lower = QString::fromStdString(request).toLower().toStdString();
    // The search runs on a lowercased copy and requires the leading CRLF, so the request line
    // never matches and `name` must be given in lower case. Each occurrence adds one entry, so a
    // field sent twice yields two values.
    for (std::size_t at = lower.find("\r\n" + name + ":"); at != std::string::npos;
         at = lower.find("\r\n" + name + ":", at + 1)) {
      // The value starts after the CRLF (2), the name and the colon (1). For "origin" found at
      // offset p, that is p + 9, and the spaces after the colon are trimmed.
      std::size_t start = at + 3 + name.size();
      values.push_back(QString::fromStdString(request.substr(start, request.find("\r\n", start) - start))
                           .trimmed()
                           .toStdString());
    }
    return values;
  }

  QTcpServer server;
  qt::QtHttpClient client;
  std::string request;
  // `status` and `body` are read when the reply is written, so a test sets them before calling
  // get().
  int status = 200;
  std::string body;
};

}  // namespace

// The request line must come first and be exact. Each given field must appear exactly once with
// its value unchanged, including the space in "call app".
TEST_F(QtHttpTest, SendsTheHeaderFieldsAsGivenOnce) {
  body = "{}";
  Got got = get(url("/iceservers"), {{"user-agent", "Mozilla/5.0"}, {"origin", "call app"}});
  // rfind with start position 0 only matches at the front, so this is a starts-with test.
  EXPECT_EQ(request.rfind("GET /iceservers HTTP/1.1\r\n", 0), 0u) << request;
  EXPECT_EQ(headerValues("user-agent"), std::vector<std::string>{"Mozilla/5.0"});
  EXPECT_EQ(headerValues("origin"), std::vector<std::string>{"call app"});
  EXPECT_EQ(got.result.status, 200);
  EXPECT_EQ(got.body, "{}");
}

// Error and redirect statuses still count as a completed exchange: no error string, the status as
// sent and the whole body. The server's 301 carries no Location field.
TEST_F(QtHttpTest, AnErrorStatusStillDeliversItsBody) {
  for (int s : {500, 404, 301}) {
    SCOPED_TRACE(s);
    request.clear();
    status = s;
    body = "{\"iceServers\":{}}";
    Got got = get(url("/iceservers"));
    EXPECT_EQ(got.result.error, "");
    EXPECT_EQ(got.result.status, s);
    EXPECT_EQ(got.body, body);
  }
}

// A body over the cap is reported as an error and nothing of it is passed on. A closed listener
// gives a non-empty error, status 0 and no body.
TEST_F(QtHttpTest, NoServerAndAnOversizedBodyAreFailuresWithoutABody) {
  body = std::string(100, 'x');
  Got big = get(url("/big"), {}, 10);
  EXPECT_EQ(big.result.error, "body over size cap");
  EXPECT_EQ(big.body, "");

  // The port is kept before close() because url() asks the server, which no longer listens
  // afterwards.
  const auto port = server.serverPort();
  server.close();
  Got refused = get("http://127.0.0.1:" + std::to_string(port) + "/iceservers");
  EXPECT_NE(refused.result.error, "");
  EXPECT_EQ(refused.result.status, 0);
  EXPECT_EQ(refused.body, "");
}
