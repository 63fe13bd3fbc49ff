#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalSocket>

#include "platform/Logger.h"

namespace app {

namespace {
constexpr int kWaitMs = 1000;
constexpr qint64 kMaxMessage = 64 * 1024;
}  // namespace

SingleInstance::SingleInstance(const std::filesystem::path& dataFolder) : name_(serverName(dataFolder)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::serverName(const std::filesystem::path& dataFolder) {
  std::error_code ec;
  auto folder = std::filesystem::weakly_canonical(dataFolder, ec);
  if (ec) folder = dataFolder.lexically_normal();
  // "/a/b/" and "/a/b" are one folder.
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  QByteArray key = QByteArray::fromStdString(folder.string());
  return "korvexim-" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
}

bool SingleInstance::claim(const QString& message) {
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(kWaitMs)) {
    probe.write(message.toUtf8() + '\n');
    probe.waitForBytesWritten(kWaitMs);
    probe.disconnectFromServer();
    return false;
  }
  // Nobody answered: a socket file left by a program that died is removed.
  QLocalServer::removeServer(name_);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_.listen(name_))
    LOG_WARN("single instance: cannot listen on " << name_.toStdString() << ": " << server_.errorString().toStdString());
  return true;
}

void SingleInstance::accept() {
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
      }
      while (socket->canReadLine()) {
        QString line = QString::fromUtf8(socket->readLine()).trimmed();
        if (handler_) handler_(line);
      }
    });
  }
}

}  // namespace app
