#include "platform/sim/SimWebSocket.h"

#include <utility>

#include "platform/WebSocketLiveness.h"

namespace platform::sim {

// One connection: both ends refer to it; either may go away first.
struct SimWebSocketLink {
  RunLoop* loop = nullptr;
  std::string url;
  WebSocketDelegate* client = nullptr;  // cleared when the client closes or is destroyed
  std::weak_ptr<SimWebSocketServerSide> server;
  bool open = false;        // events may still reach the client
  bool serverOpen = false;  // what the client sent may still reach the server
  bool swallowing = false;  // nothing gets through either way, and nothing closes

  // Runs `event` on the client one post later, unless the link has ended by then.
  void toClient(std::function<void(WebSocketDelegate&)> event, bool ends) {
    auto self = shared();
    loop->post([self, event = std::move(event), ends] {
      if (!self->open || self->swallowing) return;
      if (ends) self->open = false;
      if (self->client) event(*self->client);
    });
  }
  std::shared_ptr<SimWebSocketLink> shared() { return self_.lock(); }
  std::weak_ptr<SimWebSocketLink> self_;
};

// The client end; reaches its server through the factory's listeners. It
// hears the link's events itself (for its liveness watch) and hands them on.
class SimWebSocket : public WebSocket, private WebSocketDelegate {
 public:
  explicit SimWebSocket(SimWebSocketFactory& factory)
      : factory_(factory),
        liveness_(factory.loop_, [this] { ping(); }, [this] { dead(); }) {}
  ~SimWebSocket() override { close(); }

  void setDelegate(WebSocketDelegate* delegate) override { delegate_ = delegate; }

  void open(const std::string& url) override;

  void sendText(const std::string& text) override {
    if (!link_ || !link_->open) return;
    auto link = link_;
    loopOf().post([link, text] {
      if (!link->serverOpen || link->swallowing) return;
      if (auto server = link->server.lock(); server && server->onText) server->onText(text);
    });
  }

  void ping() override {
    if (!link_ || !link_->open) return;
    link_->toClient([](WebSocketDelegate& d) { d.webSocketDidReceivePong(); }, false);
  }

  void close() override {
    liveness_.stop();
    if (!link_) return;
    auto link = std::exchange(link_, nullptr);
    link->client = nullptr;
    if (!link->open) return;
    link->open = false;
    // Reaches the server after what was sent before it.
    loopOf().post([link] {
      if (!std::exchange(link->serverOpen, false)) return;
      if (auto server = link->server.lock(); server && server->onClosed) server->onClosed();
    });
  }

 private:
  RunLoop& loopOf();
  // No answer to the ping: the connection is taken for dead, as the Qt socket does.
  void dead() {
    if (!link_ || !link_->open) return;
    link_->open = false;
    if (delegate_) delegate_->webSocketDidFail("the server stopped answering");
  }
  // What the link delivers: each is a sign of life, an ending ends the watch.
  void webSocketDidOpen() override {
    liveness_.heard();
    if (delegate_) delegate_->webSocketDidOpen();
  }
  void webSocketDidReceiveText(const std::string& text) override {
    liveness_.heard();
    if (delegate_) delegate_->webSocketDidReceiveText(text);
  }
  void webSocketDidReceiveBinary(const std::string& bytes) override {
    liveness_.heard();
    if (delegate_) delegate_->webSocketDidReceiveBinary(bytes);
  }
  void webSocketDidReceivePong() override {
    liveness_.heard();
    if (delegate_) delegate_->webSocketDidReceivePong();
  }
  void webSocketDidFail(const std::string& error) override {
    liveness_.stop();
    if (delegate_) delegate_->webSocketDidFail(error);
  }
  void webSocketDidClose(int code, const std::string& reason) override {
    liveness_.stop();
    if (delegate_) delegate_->webSocketDidClose(code, reason);
  }

  SimWebSocketFactory& factory_;
  WebSocketDelegate* delegate_ = nullptr;
  std::shared_ptr<SimWebSocketLink> link_;
  WebSocketLiveness liveness_;
};

RunLoop& SimWebSocket::loopOf() { return factory_.loop_; }

void SimWebSocket::open(const std::string& url) {
  close();
  ++factory_.opens_;
  link_ = std::make_shared<SimWebSocketLink>();
  link_->self_ = link_;
  link_->loop = &factory_.loop_;
  link_->url = url;
  link_->client = this;
  link_->open = true;
  auto link = link_;
  SimWebSocketFactory* factory = &factory_;
  factory_.loop_.post([link, factory] {
    if (!link->open) return;  // closed before the connection was made
    auto listener = factory->listeners_.find(link->url);
    if (listener == factory->listeners_.end()) {
      link->open = false;
      if (link->client) link->client->webSocketDidFail("Connection refused");
      return;
    }
    auto server = std::make_shared<SimWebSocketServerSide>(link);
    link->server = server;
    link->serverOpen = true;
    SimWebSocketFactory::AcceptHandler accept = listener->second;
    accept(server);
    if (link->open && link->client) link->client->webSocketDidOpen();
  });
}

std::unique_ptr<WebSocket> SimWebSocketFactory::makeWebSocket() { return std::make_unique<SimWebSocket>(*this); }

void SimWebSocketServerSide::sendText(const std::string& text) {
  if (!isOpen()) return;
  if (text.size() > kMaxWebSocketMessage) {
    // The client takes no message above the bound: it fails and ends the
    // connection, which the server hears as the client's close.
    fail("message too large");
    auto link = link_;
    link_->loop->post([link] {
      if (auto server = link->server.lock(); server && server->onClosed) server->onClosed();
    });
    return;
  }
  link_->toClient([text](WebSocketDelegate& d) { d.webSocketDidReceiveText(text); }, false);
}

void SimWebSocketServerSide::sendBinary(const std::string& bytes) {
  if (isOpen()) link_->toClient([bytes](WebSocketDelegate& d) { d.webSocketDidReceiveBinary(bytes); }, false);
}

void SimWebSocketServerSide::sendPong() {
  if (isOpen()) link_->toClient([](WebSocketDelegate& d) { d.webSocketDidReceivePong(); }, false);
}

void SimWebSocketServerSide::close(int code, const std::string& reason) {
  if (!isOpen()) return;
  link_->serverOpen = false;
  link_->toClient([code, reason](WebSocketDelegate& d) { d.webSocketDidClose(code, reason); }, true);
}

void SimWebSocketServerSide::fail(const std::string& error) {
  if (!isOpen()) return;
  link_->serverOpen = false;
  link_->toClient([error](WebSocketDelegate& d) { d.webSocketDidFail(error); }, true);
}

void SimWebSocketServerSide::swallow() { link_->swallowing = true; }

bool SimWebSocketServerSide::isOpen() const { return link_->open && link_->serverOpen; }
const std::string& SimWebSocketServerSide::url() const { return link_->url; }

}  // namespace platform::sim
