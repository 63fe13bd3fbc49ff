#pragma once
#include <QTcpServer>
#include <QWebSocketServer>
#include <cstdint>

#include "peer/FakeCallServer.h"

class QTcpSocket;

namespace peer {

// Serves a `FakeCallServer` on one loopback port with Qt's sockets, on the
// thread that makes it (its event loop must run): an HTTP GET of
// "/iceservers" is answered and the connection closed; a WebSocket upgrade
// of "/one2one" becomes a signalling connection; anything else gets 404.
class FakeCallServerLoopback {
 public:
  explicit FakeCallServerLoopback(FakeCallServer& server);
  ~FakeCallServerLoopback();
  FakeCallServerLoopback(const FakeCallServerLoopback&) = delete;
  FakeCallServerLoopback& operator=(const FakeCallServerLoopback&) = delete;

  // The listener, for `listen` or for the programs' `serveOnLoopback`.
  QTcpServer& listener() { return listener_; }

 private:
  void route(QTcpSocket* socket);
  void answerHttp(QTcpSocket* socket, int status, const std::string& body);
  void signalling();

  FakeCallServer& server_;
  QTcpServer listener_;
  QWebSocketServer webSockets_{"fake call server", QWebSocketServer::NonSecureMode};
};

}  // namespace peer
