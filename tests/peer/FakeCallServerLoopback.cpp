/*
 * Shares one QTcpServer port between plain HTTP and WebSocket signalling for a FakeCallServer.
 * Each accepted socket is routed once its whole request head has arrived. A "/one2one" upgrade is
 * handed, still unread, to the QWebSocketServer, and each of its new connections becomes a
 * FakeCallServer link. A "/iceservers" request is answered from the server's IceAnswer; any other
 * request gets 404, and both close afterwards. A per-connection `open` flag is shared by the
 * link's callbacks and the disconnected handler, so sends and closes stop once the socket is gone
 * and the server hears of each close once.
 */
#include "peer/FakeCallServerLoopback.h"

#include <QTcpSocket>
#include <QWebSocket>
#include <memory>

namespace peer {

namespace {

// The request head's header fields, names as sent.
FakeCallServer::Headers headerFields(const std::string& head) {
  // Starts at the first CRLF, which skips the request line, then takes each stretch up to the next
  // CRLF as one field. It stops at an empty line or where no CRLF follows. For example, "GET /
  // HTTP/1.1\r\nUpgrade: websocket\r\n" yields ("Upgrade", "websocket"). Lines without a colon are
  // skipped.
  FakeCallServer::Headers headers;
  std::size_t line = head.find("\r\n");
  while (line != std::string::npos) {
    std::size_t start = line + 2;
    std::size_t end = head.find("\r\n", start);
    if (end == std::string::npos || end == start) break;
    std::string field = head.substr(start, end - start);
    if (auto colon = field.find(':'); colon != std::string::npos) {
      // Leading spaces of the value are dropped and trailing ones kept; a field that is only
      // "Name:" gets an empty value.
      std::size_t value = field.find_first_not_of(' ', colon + 1);
      headers.emplace_back(field.substr(0, colon), value == std::string::npos ? "" : field.substr(value));
    }
    line = end;
  }
  return headers;
}

// Both name and value must match whole, ignoring case, so a value list such as "websocket, x" does
// not count as an upgrade.
bool isUpgrade(const FakeCallServer::Headers& headers) {
  for (const auto& [name, value] : headers)
    if (QString::fromStdString(name).compare("upgrade", Qt::CaseInsensitive) == 0 &&
        QString::fromStdString(value).compare("websocket", Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

}  // namespace

FakeCallServerLoopback::FakeCallServerLoopback(FakeCallServer& server) : server_(server) {
  QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
    // One newConnection signal may stand for several queued sockets, so this drains them until
    // null. route runs at once because data may already be buffered, and it runs again on
    // readyRead until the head is complete.
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { route(socket); });
      route(socket);
    }
  });
  QObject::connect(&webSockets_, &QWebSocketServer::newConnection, &webSockets_, [this] { signalling(); });
}

// Cuts every signal connection of the WebSocket children and of both servers, so the lambdas that
// capture `this` cannot run while the members are destroyed.
FakeCallServerLoopback::~FakeCallServerLoopback() {
  for (QWebSocket* socket : webSockets_.findChildren<QWebSocket*>()) socket->disconnect();
  webSockets_.disconnect();
  listener_.disconnect();
}

// Looks at the request head without taking it, so that a WebSocket upgrade
// reaches the WebSocket server whole.
void FakeCallServerLoopback::route(QTcpSocket* socket) {
  // peek leaves the bytes in the socket, and at most 16 KiB are examined, so the blank line ending
  // the head must fall within them.
  const std::string head = socket->peek(16 * 1024).toStdString();
  const std::size_t end = head.find("\r\n\r\n");
  if (end == std::string::npos) return;
  // The head is complete, so later data no longer re-routes; for an upgrade the WebSocket server
  // reads from here on.
  QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
  const std::string requestLine = head.substr(0, head.find("\r\n"));
  const auto headers = headerFields(head.substr(0, end + 2));
  // rfind(..., 0) == 0 is a prefix test, and the trailing space keeps paths such as "/one2onex"
  // from matching.
  if (requestLine.rfind("GET /one2one ", 0) == 0 && isUpgrade(headers)) {
    webSockets_.handleConnection(socket);
    return;
  }
  // Consumes exactly the head and its blank line (end + 4 bytes); any body is left unread because
  // the connection is closed after the reply.
  socket->read(static_cast<qint64>(end + 4));
  if (requestLine.rfind("GET /iceservers ", 0) == 0) {
    FakeCallServer::IceAnswer answer = server_.answerIceRequest(headers);
    answerHttp(socket, answer.status, answer.body);
  } else {
    answerHttp(socket, 404, "not found");
  }
}

void FakeCallServerLoopback::answerHttp(QTcpSocket* socket, int status, const std::string& body) {
  // The reason phrase is "OK" only for 200 and "Error" for any other status; Content-Length counts
  // the body's bytes.
  std::string reply = "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Error") +
                      "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body;
  socket->write(reply.data(), static_cast<qint64>(reply.size()));
  // The socket is deleted only once the peer has gone, so disconnectFromHost can still flush the
  // reply written just before it.
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  socket->disconnectFromHost();
}

void FakeCallServerLoopback::signalling() {
  while (QWebSocket* socket = webSockets_.nextPendingConnection()) {
    // Parenting to the WebSocket server is what lets the destructor find the socket among its
    // children.
    socket->setParent(&webSockets_);
    auto open = std::make_shared<bool>(true);
    const int connection = server_.accept(FakeCallServer::Link{
        [socket, open](const std::string& text) {
          if (*open) socket->sendTextMessage(QString::fromStdString(text));
        },
        [socket, open] {
          if (*open) socket->close();
        }});
    QObject::connect(socket, &QWebSocket::textMessageReceived, socket,
                     [this, connection](const QString& text) { server_.onText(connection, text.toStdString()); });
    QObject::connect(socket, &QWebSocket::disconnected, socket, [this, socket, open, connection] {
      // exchange clears the flag and returns its old value, so the server's onClosed runs once and
      // the link's send and close become no-ops afterwards.
      if (!std::exchange(*open, false)) return;
      server_.onClosed(connection);
      socket->deleteLater();
    });
  }
}

}  // namespace peer
