#pragma once
#include "platform/WebSocket.h"
#include "platform/WebSocketLiveness.h"
#include "platform/qt/QtRunLoop.h"

namespace platform::qt {

// WebSockets on Qt's QWebSocket; events on the thread that made the socket.
// An open socket pings a server that stays quiet and fails when nothing
// answers (WebSocketLiveness).
class QtWebSocketFactory : public WebSocketFactory {
 public:
  explicit QtWebSocketFactory(WebSocketLiveness::Intervals liveness = {}) : liveness_(liveness) {}
  std::unique_ptr<WebSocket> makeWebSocket() override;

 private:
  QtRunLoop loop_;  // the liveness timers
  WebSocketLiveness::Intervals liveness_;
};

}  // namespace platform::qt
