/*
 * Lets one program per data folder own a local socket. socketPath picks the runtime folder when it
 * is private, and otherwise a 0700 ".instance" folder under the data folder. claim probes any
 * socket already there: a live one of the same user gets the message as one line and the caller
 * leaves, while a dead one is removed and this program listens. accept takes only connections
 * whose peer user matches, and hands each received line to the onMessage handler.
 */
#include "app/SingleInstance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalSocket>
#include <cerrno>
#include <cstdlib>

#include "platform/Files.h"
#include "platform/Logger.h"

namespace app {

namespace fs = std::filesystem;

namespace {

// This bounds both the probe's connect and its write.
constexpr int kWaitMs = 1000;
// A connection buffering more than 64 KiB without a complete line is dropped.
constexpr qint64 kMaxMessage = 64 * 1024;
constexpr const char* kPrivateFolderName = ".instance";

// A folder only this user can enter: the user's own, not a link, and shut
// to group and others.
bool isPrivateFolder(const fs::path& folder) {
  // lstat examines a link itself, so a link to a folder fails S_ISDIR.
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0) return false;
  // Any group or other bit fails the check: mode 0700 passes, 0750 does not.
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
}

QString qtPath(const fs::path& path) { return QString::fromStdString(path.string()); }

}  // namespace

SingleInstance::SingleInstance(const fs::path& dataFolder, const fs::path& runtimeFolder, PeerUser peerUser)
    : dataFolder_(dataFolder),
      runtimeFolder_(runtimeFolder),
      peerUser_(std::move(peerUser)),
      name_(serverName(dataFolder)) {
  connect(&server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() { server_.close(); }

QString SingleInstance::serverName(const fs::path& dataFolder) {
  std::error_code ec;
  // Resolving links and dots lets two spellings of one folder give the same name; on error the
  // lexical form is used.
  auto folder = fs::weakly_canonical(dataFolder, ec);
  if (ec) folder = dataFolder.lexically_normal();
  // "/a/b/" and "/a/b" are one folder.
  if (!folder.has_filename() && folder.has_parent_path()) folder = folder.parent_path();
  QByteArray key = QByteArray::fromStdString(folder.string());
  // The name is the first 24 hex digits of the SHA-256 of the path, so it has the same length for
  // any folder.
  return "korvexim-" + QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(24);
}

fs::path SingleInstance::runtimeFolderFromEnvironment() {
  const char* value = std::getenv("XDG_RUNTIME_DIR");
  // Relative values are invalid and ignored, as for the other XDG folders.
  return value && *value == '/' ? fs::path(value) : fs::path();
}

std::optional<uid_t> SingleInstance::socketPeerUser(qintptr descriptor) {
  struct ucred credentials {};
  socklen_t length = sizeof credentials;
  // A negative descriptor or a failed SO_PEERCRED lookup yields no user.
  if (descriptor < 0 ||
      ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return std::nullopt;
  return credentials.uid;
}

std::optional<fs::path> SingleInstance::socketPath() const {
  const std::string name = name_.toStdString();
  if (!runtimeFolder_.empty()) {
    // The runtime folder is used only when it is private; otherwise the data folder is the
    // fallback.
    if (isPrivateFolder(runtimeFolder_)) return runtimeFolder_ / name;
    LOG_WARN("single instance: the runtime folder " << runtimeFolder_ << " is not this user's alone; not used");
  }
  const fs::path folder = dataFolder_ / kPrivateFolderName;
  // EEXIST is accepted because an existing folder is then checked by isPrivateFolder.
  if (!platform::makeFolders(dataFolder_) || (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)) {
    LOG_WARN("single instance: cannot make " << folder);
    return std::nullopt;
  }
  if (!isPrivateFolder(folder)) {
    LOG_WARN("single instance: " << folder << " is not this user's alone; refused");
    return std::nullopt;
  }
  return folder / name;
}

bool SingleInstance::isOwnUser(qintptr descriptor) const {
  // Without a PeerUser function no peer counts as this user's, so every connection is refused.
  const std::optional<uid_t> user = peerUser_ ? peerUser_(descriptor) : std::nullopt;
  return user && *user == ::geteuid();
}

bool SingleInstance::claim(const QString& message) {
  const std::optional<fs::path> path = socketPath();
  // True here means the caller goes on without a server.
  if (!path) return true;  // runs alone
  struct stat st {};
  if (::lstat(path->c_str(), &st) == 0) {
    // Only this user can make a file in the folder; anything else found
    // under the name is not ours to talk to, nor to remove.
    if (!S_ISSOCK(st.st_mode) || st.st_uid != ::geteuid()) {
      LOG_WARN("single instance: " << *path << " is not this user's socket; running alone");
      return true;
    }
    QLocalSocket probe;
    probe.connectToServer(qtPath(*path));
    if (probe.waitForConnected(kWaitMs)) {
      if (!isOwnUser(probe.socketDescriptor())) {
        LOG_WARN("single instance: the program at " << *path << " runs for another user; nothing handed over");
        probe.abort();
        return true;
      }
      // The newline ends the message for the reader's line loop; an empty message reaches the
      // handler as an empty string.
      probe.write(message.toUtf8() + '\n');
      probe.waitForBytesWritten(kWaitMs);
      probe.disconnectFromServer();
      return false;
    }
    // Nobody answered: a socket left by a program that died is removed.
    QLocalServer::removeServer(qtPath(*path));
  }
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  // A failed listen still returns true, so the program runs alone.
  if (!server_.listen(qtPath(*path)))
    LOG_WARN("single instance: cannot listen on " << *path << ": " << server_.errorString().toStdString());
  return true;
}

void SingleInstance::accept() {
  // All pending connections are drained for one newConnection signal.
  while (QLocalSocket* socket = server_.nextPendingConnection()) {
    if (!isOwnUser(socket->socketDescriptor())) {
      LOG_WARN("single instance: a start of another user refused");
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
      // This is checked before reading, so 70000 bytes with no newline abort the connection.
      if (socket->bytesAvailable() > kMaxMessage) {
        socket->abort();
        return;
      }
      while (socket->canReadLine()) {
        // Trimming drops the newline; lines are discarded when no handler is set.
        QString line = QString::fromUtf8(socket->readLine()).trimmed();
        if (handler_) handler_(line);
      }
    });
  }
}

}  // namespace app
