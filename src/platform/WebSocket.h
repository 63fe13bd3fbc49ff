#pragma once
#include <cstddef>
#include <memory>
#include <string>

namespace platform {

// The largest message a WebSocket takes in: a larger one (or a frame of
// one) fails the socket, `webSocketDidFail`, before it is held in memory.
inline constexpr std::size_t kMaxWebSocketMessage = 1 << 20;

// What a WebSocket reports, on the main thread. Exactly one of the two
// ending events (`webSocketDidFail`, `webSocketDidClose`) ends a socket that
// opened or tried to; nothing follows it.
class WebSocketDelegate {
 public:
  virtual ~WebSocketDelegate() = default;
  virtual void webSocketDidOpen() {}
  virtual void webSocketDidReceiveText(const std::string& /*text*/) {}
  virtual void webSocketDidReceiveBinary(const std::string& /*bytes*/) {}
  virtual void webSocketDidReceivePong() {}
  // The connection could not be made or broke without a closing handshake.
  virtual void webSocketDidFail(const std::string& /*error*/) {}
  // The connection ended with a closing handshake (either side began it).
  virtual void webSocketDidClose(int /*code*/, const std::string& /*reason*/) {}
};

// A WebSocket client. `close` ends the connection and produces no event:
// the delegate hears nothing more from this socket.
class WebSocket {
 public:
  virtual ~WebSocket() = default;
  virtual void setDelegate(WebSocketDelegate* delegate) = 0;
  virtual void open(const std::string& url) = 0;
  // Sent as one text frame (UTF-8); nothing is sent while the socket is not open.
  virtual void sendText(const std::string& text) = 0;
  // A ping frame; the server's pong comes back as `webSocketDidReceivePong`.
  virtual void ping() = 0;
  virtual void close() = 0;
};

class WebSocketFactory {
 public:
  virtual ~WebSocketFactory() = default;
  virtual std::unique_ptr<WebSocket> makeWebSocket() = 0;
};

}  // namespace platform
