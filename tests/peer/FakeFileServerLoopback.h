#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "peer/FakeFileServer.h"

class QTcpServer;
class QTcpSocket;

namespace peer {

// Serves a `FakeFileServer` on 127.0.0.1 with Qt's sockets, on the thread
// that makes it (its event loop must run). Download pieces are made only as
// fast as the connection takes them.
class FakeFileServerLoopback {
 public:
  explicit FakeFileServerLoopback(FakeFileServer& server);
  ~FakeFileServerLoopback();
  FakeFileServerLoopback(const FakeFileServerLoopback&) = delete;
  FakeFileServerLoopback& operator=(const FakeFileServerLoopback&) = delete;

  // Listens on the port (0: any free one); false when it cannot.
  bool listen(std::uint16_t port = 0);
  std::uint16_t port() const;

 private:
  void accept();
  void pump(QTcpSocket* socket);

  FakeFileServer& server_;
  std::unique_ptr<QTcpServer> listener_;
  std::map<QTcpSocket*, std::unique_ptr<FakeFileServer::Session>> sessions_;
  std::string readBuffer_ = std::string(256 * 1024, '\0');  // reused: fresh pages are dear
};

}  // namespace peer
