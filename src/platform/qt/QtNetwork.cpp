#include "platform/qt/QtNetwork.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <algorithm>
#include <vector>

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

namespace platform::qt {

namespace {

constexpr qint64 kReadChunk = 1024 * 1024;

DisconnectCause causeOf(QAbstractSocket::SocketError error) {
  switch (error) {
    case QAbstractSocket::ConnectionRefusedError: return DisconnectCause::Refused;
    case QAbstractSocket::RemoteHostClosedError: return DisconnectCause::ClosedByPeer;
    case QAbstractSocket::SocketTimeoutError: return DisconnectCause::TimedOut;
    case QAbstractSocket::HostNotFoundError: return DisconnectCause::Unreachable;
    default: return DisconnectCause::Other;
  }
}

void applyLinkWatch(qintptr descriptor, const LinkWatch& watch) {
  if (descriptor < 0) return;
  int fd = static_cast<int>(descriptor);
  if (watch.userTimeout.count() > 0) {
    unsigned int ms = static_cast<unsigned int>(watch.userTimeout.count());
    ::setsockopt(fd, IPPROTO_TCP, TCP_USER_TIMEOUT, &ms, sizeof ms);
  }
  if (watch.keepAliveIdle.count() > 0 && watch.keepAliveProbes > 0) {
    int on = 1;
    int idle = static_cast<int>(watch.keepAliveIdle.count() / 1000);
    int interval = static_cast<int>(std::max<long long>(1, watch.keepAliveInterval.count() / 1000));
    int probes = watch.keepAliveProbes;
    ::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval);
    ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &probes, sizeof probes);
  }
}

class QtTcpSocket : public TcpSocket {
 public:
  ~QtTcpSocket() override {
    *alive_ = false;
    close();
  }

  void setDelegate(TcpSocketDelegate* delegate) override { delegate_ = delegate; }
  void setLinkWatch(const LinkWatch& watch) override { watch_ = watch; }

  bool connectToHost(const std::string& host, std::uint16_t port) override {
    if (host.empty() || socket_) return false;
    host_ = host;
    port_ = port;
    wire();
    socket_->connectToHost(QString::fromStdString(host), port);
    return true;
  }

  // QTcpSocket keeps what is written while it is still connecting and sends
  // it once connected, so early writes keep their order too.
  void write(const std::string& bytes) override {
    if (socket_) socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }

  void close() override {
    // Each connection gets its own QTcpSocket; the old one is cut off from
    // the delegate before it is aborted, so closing emits nothing. It is
    // deleted later because close may be called from inside its own signal.
    if (!socket_) return;
    QTcpSocket* old = socket_;
    socket_ = nullptr;
    old->disconnect();
    // What was written last (a call's end before a logout) still leaves.
    old->flush();
    old->abort();
    old->deleteLater();
  }

  bool isConnected() const override { return socket_ && socket_->state() == QAbstractSocket::ConnectedState; }

  std::uint64_t bytesToWrite() const override {
    return socket_ ? static_cast<std::uint64_t>(socket_->bytesToWrite()) : 0;
  }

 private:
  void wire() {
    socket_ = new QTcpSocket();
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(socket_, &QTcpSocket::connected, [this] {
      applyLinkWatch(socket_->socketDescriptor(), watch_);
      if (delegate_) delegate_->socketDidConnect(host_, port_);
    });
    QObject::connect(socket_, &QTcpSocket::readyRead, [this] {
      // The delegate may close or even destroy this socket while reading.
      auto alive = alive_;
      QTcpSocket* s = socket_;
      while (*alive && s == socket_ && s->bytesAvailable() > 0) {
        // Through a buffer that is kept: fresh pages for every read cost more than the copy.
        if (chunk_.empty()) chunk_.resize(kReadChunk);
        qint64 n = s->read(chunk_.data(), static_cast<qint64>(chunk_.size()));
        if (n <= 0) break;
        if (delegate_) delegate_->socketDidRead(std::string(chunk_.data(), static_cast<size_t>(n)));
      }
    });
    QObject::connect(socket_, &QTcpSocket::errorOccurred, [this](QAbstractSocket::SocketError error) {
      DisconnectCause cause = causeOf(error);
      std::string description =
          cause == DisconnectCause::Other ? socket_->errorString().toStdString() : disconnectDescription(cause);
      end(cause, description);
    });
    // Every way a connection ends is an event: one that ends without an
    // error (or whose error came first and was taken) still reaches here.
    QObject::connect(socket_, &QTcpSocket::disconnected, [this] {
      end(DisconnectCause::ClosedByPeer, disconnectDescription(DisconnectCause::ClosedByPeer));
    });
  }

  // Ends the connection once, whatever signal tells of it first.
  void end(DisconnectCause cause, const std::string& description) {
    if (!socket_) return;
    auto* delegate = delegate_;
    close();
    if (delegate) delegate->socketDidDisconnect(cause, description);
  }

  TcpSocketDelegate* delegate_ = nullptr;
  LinkWatch watch_;
  QTcpSocket* socket_ = nullptr;  // null while unconnected
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::vector<char> chunk_;
  std::string host_;
  std::uint16_t port_ = 0;
};

}  // namespace

std::unique_ptr<TcpSocket> QtNetwork::makeSocket() { return std::make_unique<QtTcpSocket>(); }

void QtNetwork::lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) {
  QHostInfo::lookupHost(QString::fromStdString(host), [done = std::move(done)](const QHostInfo& info) {
    std::vector<std::string> out;
    for (const QHostAddress& a : info.addresses()) out.push_back(a.toString().toStdString());
    done(out);
  });
}

}  // namespace platform::qt
