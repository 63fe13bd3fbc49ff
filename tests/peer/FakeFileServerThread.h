#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "peer/FakeFileServer.h"

class QObject;
class QThread;

namespace peer {

// A `FakeFileServer` on loopback, served from a thread of its own, so a
// client in the same process is not slowed by it. Needs a QCoreApplication.
class FakeFileServerThread {
 public:
  FakeFileServerThread();
  ~FakeFileServerThread();
  FakeFileServerThread(const FakeFileServerThread&) = delete;
  FakeFileServerThread& operator=(const FakeFileServerThread&) = delete;

  std::uint16_t port() const { return port_; }
  // Runs `task` on the server's thread with the server and waits for it.
  void withServer(const std::function<void(FakeFileServer&)>& task);

 private:
  FakeFileServer server_;
  std::unique_ptr<QThread> thread_;
  QObject* context_ = nullptr;  // lives on the server's thread
  std::uint16_t port_ = 0;
};

}  // namespace peer
