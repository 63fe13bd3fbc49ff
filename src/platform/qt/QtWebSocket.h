#pragma once
#include "platform/WebSocket.h"

namespace platform::qt {

// WebSockets on Qt's QWebSocket; events on the thread that made the socket.
class QtWebSocketFactory : public WebSocketFactory {
 public:
  std::unique_ptr<WebSocket> makeWebSocket() override;
};

}  // namespace platform::qt
