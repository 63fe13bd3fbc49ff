#include "platform/qt/QtNetwork.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QPointer>
#include <QTcpSocket>
#include <vector>

namespace platform::qt {

namespace {

constexpr qint64 kReadChunk = 1024 * 1024;

class QtTcpSocket : public TcpSocket {
 public:
  ~QtTcpSocket() override {
    *alive_ = false;
    close();
  }

  void setDelegate(TcpSocketDelegate* delegate) override { delegate_ = delegate; }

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
      DisconnectCause cause = DisconnectCause::Other;
      if (error == QAbstractSocket::ConnectionRefusedError) cause = DisconnectCause::Refused;
      else if (error == QAbstractSocket::RemoteHostClosedError) cause = DisconnectCause::ClosedByPeer;
      std::string description =
          cause == DisconnectCause::Other ? socket_->errorString().toStdString() : disconnectDescription(cause);
      auto* delegate = delegate_;
      close();
      if (delegate) delegate->socketDidDisconnect(cause, description);
    });
  }

  TcpSocketDelegate* delegate_ = nullptr;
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
