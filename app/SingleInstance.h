#pragma once
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>

namespace app {

// One running program per data folder: the first start listens on a local
// socket named after its data folder; a later start for the same folder
// hands its hand-off URL (or nothing) to it and leaves. Programs with
// different XDG_DATA_HOME folders do not see each other.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  explicit SingleInstance(const std::filesystem::path& dataFolder);
  ~SingleInstance() override;

  static QString serverName(const std::filesystem::path& dataFolder);

  // True when no other program runs for the folder: this one listens from
  // now on (or runs alone when it cannot). False when one runs: `message`
  // (may be empty) was handed to it.
  bool claim(const QString& message);
  // Messages from later starts, on the main thread.
  void onMessage(std::function<void(const QString&)> handler) { handler_ = std::move(handler); }

 private:
  void accept();

  QString name_;
  QLocalServer server_;
  std::function<void(const QString&)> handler_;
};

}  // namespace app
