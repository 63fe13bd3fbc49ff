/*
 * Bridges one loopback TCP client to the fake messaging server: each accepted socket becomes the
 * server's link, its bytes go to onBytes and its disconnect to onClosed. A newer connection
 * detaches the older link, so the old socket's late disconnect is ignored.
 */
#include "LoopbackMessaging.h"

#include <QTimer>

namespace rtcmediatest {

class LoopbackMessaging::Link : public peer::PeerLink {
 public:
  explicit Link(QTcpSocket* socket) : socket(socket) {}
  void send(const std::string& bytes) override {
    if (socket) socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  void close() override {
    if (socket) socket->disconnectFromHost();
  }
  bool isOpen() const override { return socket && socket->state() == QAbstractSocket::ConnectedState; }
  QTcpSocket* socket;
};

LoopbackMessaging::LoopbackMessaging() {
  server.schedule = [this](double seconds, std::function<void()> task) {
    // Seconds truncate to whole milliseconds (0.0015 becomes 1).
    QTimer::singleShot(static_cast<int>(seconds * 1000), &listener_, std::move(task));
  };
  QObject::connect(&listener_, &QTcpServer::newConnection, &listener_, [this] {
    while (QTcpSocket* socket = listener_.nextPendingConnection()) {
      if (link_) link_->socket = nullptr;  // a new login replaces the old connection
      link_ = std::make_shared<Link>(socket);
      server.accept(link_);
      // The disconnect handler keeps the link it was made with, even after link_ is replaced.
      auto link = link_;
      QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
        const QByteArray bytes = socket->readAll();
        server.onBytes(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
      });
      QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket, link] {
        socket->deleteLater();
        // A replaced socket's disconnect must not close the newer session.
        if (link->socket != socket) return;
        link->socket = nullptr;
        server.onClosed();
      });
    }
  });
  // Port 0 lets the system pick a free port, read back by port().
  listener_.listen(QHostAddress::LocalHost, 0);
}

LoopbackMessaging::~LoopbackMessaging() {
  // The listener owns its sockets, so the shared link must not reach one after close.
  if (link_) link_->socket = nullptr;
  listener_.close();
}

}  // namespace rtcmediatest
