#pragma once
#include <sys/types.h>

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

namespace app {

// One running program per data folder: the first start listens on a local
// socket named after its data folder; a later start for the same folder
// hands its hand-off URL (or nothing) to it and leaves. Programs with
// different XDG_DATA_HOME folders do not see each other.
//
// The URL may carry a password, so the socket lives where only this user
// can reach it: in the user's runtime folder, or where there is none, in a
// folder of the user's own under the data folder ("<data>/.instance"), made
// 0700; a folder that is not the user's or is open to others is refused.
// Each side also checks that the other end runs as the same user before a
// byte of the URL moves.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // The user ID of the process at the other end of a connected local
  // socket; none when it cannot be told.
  using PeerUser = std::function<std::optional<uid_t>(qintptr descriptor)>;

  // `runtimeFolder`: the user's runtime folder (XDG_RUNTIME_DIR), empty
  // when it is not set.
  SingleInstance(const std::filesystem::path& dataFolder, const std::filesystem::path& runtimeFolder,
                 PeerUser peerUser = socketPeerUser);
  ~SingleInstance() override;

  static QString serverName(const std::filesystem::path& dataFolder);
  // XDG_RUNTIME_DIR when it names an absolute folder, else empty.
  static std::filesystem::path runtimeFolderFromEnvironment();
  // The peer's credentials as the kernel recorded them (SO_PEERCRED).
  static std::optional<uid_t> socketPeerUser(qintptr descriptor);

  // Where the socket lives: the private folder it goes in (made when
  // needed) and the socket's name in it; none when no folder passes.
  std::optional<std::filesystem::path> socketPath() const;

  // True when no other program of this user runs for the folder: this one
  // listens from now on (or runs alone when it cannot, or when the socket
  // found there answers for another user). False when one runs: `message`
  // (may be empty) was handed to it.
  bool claim(const QString& message);
  bool isListening() const { return server_.isListening(); }
  // Messages from later starts of the same user, on the main thread.
  void onMessage(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }

 private:
  void accept();
  bool isOwnUser(qintptr descriptor) const;

  std::filesystem::path dataFolder_;
  std::filesystem::path runtimeFolder_;
  PeerUser peerUser_;
  QString name_;
  QLocalServer server_;
  std::function<void(const QString&)> handler_;
};

}  // namespace app
