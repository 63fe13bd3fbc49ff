#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/RunLoop.h"
#include "platform/WebSocket.h"

namespace platform::sim {

struct SimWebSocketLink;

// The server's end of one simulated WebSocket. What the client sends arrives
// through `onText`; what the server sends reaches the client one post later,
// in order (a text above kMaxWebSocketMessage fails the client, which ends
// the connection). `onClosed` tells that the client closed or went away.
class SimWebSocketServerSide {
 public:
  explicit SimWebSocketServerSide(std::shared_ptr<SimWebSocketLink> link) : link_(std::move(link)) {}
  void sendText(const std::string& text);
  void sendBinary(const std::string& bytes);
  void sendPong();
  // Ends the connection with a closing handshake: the client hears a close.
  void close(int code, const std::string& reason);
  // Breaks the connection: the client hears a failure.
  void fail(const std::string& error);
  // From now on the connection swallows everything, frames and pongs alike,
  // both ways, without closing (a peer or network gone silent).
  void swallow();
  bool isOpen() const;
  const std::string& url() const;

  std::function<void(const std::string&)> onText;
  std::function<void()> onClosed;

 private:
  std::shared_ptr<SimWebSocketLink> link_;
};

// The simulated WebSocket world: in-process servers listen on a URL
// ("ws://host:port/path"), and a client socket opened on that URL reaches
// the server listening there. Opening a URL nobody listens on fails.
class SimWebSocketFactory : public WebSocketFactory {
 public:
  using AcceptHandler = std::function<void(std::shared_ptr<SimWebSocketServerSide>)>;

  explicit SimWebSocketFactory(RunLoop& loop) : loop_(loop) {}
  void listen(const std::string& url, AcceptHandler accept) { listeners_[url] = std::move(accept); }
  void stopListening(const std::string& url) { listeners_.erase(url); }

  std::unique_ptr<WebSocket> makeWebSocket() override;
  // How many sockets have been asked to open.
  int opensAsked() const { return opens_; }

 private:
  friend class SimWebSocket;
  RunLoop& loop_;
  std::map<std::string, AcceptHandler> listeners_;
  int opens_ = 0;
};

}  // namespace platform::sim
