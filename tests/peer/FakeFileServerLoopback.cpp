/*
 * Puts a FakeFileServer on real TCP sockets. Each accepted socket gets its own Session from
 * openSession(), kept in a map keyed by the socket. The bytes a socket reads are fed to its
 * session, and pump() draws the session's output into the socket. pump() runs after each read and
 * after each bytesWritten, and it stops drawing once the socket's unsent backlog reaches
 * kHighWater, so download pieces are made only as the client takes them. A session is erased when
 * its socket disconnects.
 */
#include "peer/FakeFileServerLoopback.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace peer {

namespace {
// Unsent bytes the server lets a connection hold before it makes more.
constexpr qint64 kHighWater = 4 * 1024 * 1024;
// The most bytes asked of takeOutput() per write.
constexpr std::size_t kChunk = 1024 * 1024;
}  // namespace

FakeFileServerLoopback::FakeFileServerLoopback(FakeFileServer& server)
    : server_(server), listener_(std::make_unique<QTcpServer>()) {
  QObject::connect(listener_.get(), &QTcpServer::newConnection, [this] { accept(); });
}

FakeFileServerLoopback::~FakeFileServerLoopback() {
  // Dropping every signal connection before abort() keeps the disconnected handler from erasing
  // from sessions_ while this loop walks it.
  for (auto& [socket, session] : sessions_) {
    socket->disconnect();
    socket->abort();
    socket->deleteLater();
  }
}

bool FakeFileServerLoopback::listen(std::uint16_t port) { return listener_->listen(QHostAddress::LocalHost, port); }

std::uint16_t FakeFileServerLoopback::port() const { return listener_->serverPort(); }

void FakeFileServerLoopback::accept() {
  while (QTcpSocket* socket = listener_->nextPendingConnection()) {
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    sessions_[socket] = server_.openSession();
    QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
      auto it = sessions_.find(socket);
      if (it == sessions_.end()) return;
      // Reads until read() returns 0 (nothing left) or -1, reusing one buffer; pump() follows
      // because the new bytes may have produced replies.
      for (qint64 n; (n = socket->read(readBuffer_.data(), static_cast<qint64>(readBuffer_.size()))) > 0;)
        it->second->onBytes(std::string_view(readBuffer_.data(), static_cast<std::size_t>(n)));
      pump(socket);
    });
    // Written bytes shrink the backlog, so more output may now be drawn.
    QObject::connect(socket, &QTcpSocket::bytesWritten, [this, socket](qint64) { pump(socket); });
    QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
      sessions_.erase(socket);
      socket->deleteLater();
    });
  }
}

void FakeFileServerLoopback::pump(QTcpSocket* socket) {
  auto it = sessions_.find(socket);
  if (it == sessions_.end()) return;
  FakeFileServer::Session& session = *it->second;
  // From an empty backlog this writes four 1 MiB chunks: the check runs before each write and sees
  // 0, 1, 2 and 3 MiB, all below 4 MiB.
  while (socket->bytesToWrite() < kHighWater && session.hasOutput()) {
    std::string bytes = session.takeOutput(kChunk);
    socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  if (session.shouldClose()) socket->disconnectFromHost();  // after what is written
}

}  // namespace peer
