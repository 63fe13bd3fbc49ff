#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/AppDelegate.h"
#include "core/FileManager.h"
#include "platform/NoMedia.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/SecretStore.h"
#include "platform/ThreadLargeDecodeQueue.h"
#include "platform/ThreadQueues.h"
#include "platform/qt/QtHttp.h"
#include "platform/qt/QtNetwork.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/QtWebSocket.h"

class QEventLoop;

namespace peer {

// A file-server client on the production platform (Qt's event loop and
// sockets, the file queue on its own thread) for end-to-end runs against a
// file server on loopback. Needs a QCoreApplication; each call runs the
// event loop until its transfer ends.
class LoopbackFileClient {
 public:
  // Downloads go into `workDir`/File.
  LoopbackFileClient(const std::string& host, std::uint16_t port, const std::filesystem::path& workDir);
  ~LoopbackFileClient();

  // Uploads the file and waits for the server's "fok"; false on a failure or time-out.
  bool upload(const std::filesystem::path& file, const std::string& name, const std::string& guid,
              std::chrono::milliseconds timeout);
  // Downloads the file afresh (information first, then the data from 0) and
  // waits for its completion; the local file's path, or nothing.
  std::optional<std::filesystem::path> download(const std::string& guid, std::chrono::milliseconds timeout);

  core::FileManager& manager() { return *manager_; }
  const std::filesystem::path& fileFolder() const { return folder_; }

 private:
  class Context;
  // Runs the event loop until `finish` sets `done` or the time is up.
  bool waitFor(const bool& done, std::chrono::milliseconds timeout);
  void finish(bool& done);

  QEventLoop* waiting_ = nullptr;  // main thread
  std::filesystem::path folder_;
  platform::qt::QtRunLoop loop_;
  platform::ThreadLargeDecodeQueue largeDecodes_{loop_};
  platform::ThreadPool pool_{loop_, 1};
  platform::qt::QtNetwork network_;
  platform::qt::QtHttpClient http_;
  platform::qt::QtWebSocketFactory webSockets_;
  platform::MemorySecretStore secrets_;
  platform::NotificationCenter notifications_;
  platform::Preferences preferences_;
  platform::NoMedia media_;
  core::AppDelegate appDelegate_;
  std::unique_ptr<Context> context_;
  std::unique_ptr<core::FileManager> manager_;
};

}  // namespace peer
