#pragma once
#include "platform/TcpSocket.h"

namespace platform::qt {

// Sockets on QTcpSocket and name lookup on QHostInfo, events on the main thread.
class QtNetwork : public Network {
 public:
  std::unique_ptr<TcpSocket> makeSocket() override;
  void lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) override;
};

}  // namespace platform::qt
