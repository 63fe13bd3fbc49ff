/*
 * Holds at most one WebSocket, opened by `initWithURL` and dropped by `close`. Each socket event
 * goes through `later`, which posts it to the run loop and delivers it on that later turn only if
 * this object still exists, no socket was opened or closed since, and a socket is still held. Text
 * frames reach the delegate as messages; open, failure, close and binary frames reach it as codes.
 * The delegate is a plain pointer that `forgetDelegate` clears.
 */
#include "rtcsdk/Network.h"

#include "platform/Logger.h"

namespace rtcsdk {

Network::Network(platform::RunLoop& loop, platform::WebSocketFactory& sockets) : loop_(loop), sockets_(sockets) {}

Network::~Network() {
  if (websocket_) websocket_->close();
}

bool Network::initWithURL(const std::string& url, TransportDelegate* delegate) {
  url_ = url;
  delegate_ = delegate;
  // With a socket already held, only the URL and delegate are replaced; the socket is not
  // reopened, even for a different URL.
  if (websocket_) return true;
  // Bumping the generation before the new socket exists makes events still posted for an older
  // socket stale.
  ++generation_;
  websocket_ = sockets_.makeWebSocket();
  websocket_->setDelegate(this);
  websocket_->open(url_);
  return true;
}

bool Network::close() {
  if (websocket_) {
    // Detaching first keeps the closing socket from reporting more; the generation bump below
    // drops events already posted.
    websocket_->setDelegate(nullptr);
    websocket_->close();
    websocket_.reset();
  }
  ++generation_;
  return true;
}

bool Network::sendMessage(const std::string& text) {
  LOG_INFO("do send message : " << text);
  // Without a socket the text is dropped, yet true is still returned.
  if (websocket_) websocket_->sendText(text);
  return true;
}

void Network::forgetDelegate(const TransportDelegate* gone) {
  if (delegate_ == gone) delegate_ = nullptr;
}

void Network::later(void (Network::*event)(const std::string&), std::string text) {
  // `alive_` dies with this object, so the expired weak pointer stops a posted event from touching
  // a destroyed `Network`.
  std::weak_ptr<bool> alive = alive_;
  const unsigned generation = generation_;
  loop_.post([this, alive, generation, event, text = std::move(text)] {
    if (alive.expired() || generation != generation_ || !websocket_) return;
    (this->*event)(text);
  });
}

void Network::webSocketDidOpen() { later(&Network::opened, {}); }
void Network::webSocketDidReceiveText(const std::string& text) { later(&Network::received, text); }
void Network::webSocketDidReceiveBinary(const std::string& bytes) { later(&Network::receivedBinary, bytes); }
void Network::webSocketDidReceivePong() { later(&Network::ponged, {}); }
void Network::webSocketDidFail(const std::string& error) { later(&Network::failed, error); }
void Network::webSocketDidClose(int code, const std::string& reason) {
  later(&Network::closed, std::to_string(code) + ":" + reason);
}

void Network::opened(const std::string&) {
  LOG_INFO("websocket opened.");
  if (delegate_) delegate_->onTransportCode(kTransportOpened);
}

void Network::received(const std::string& text) {
  LOG_INFO("Did receive message : " << text);
  if (delegate_) delegate_->onTransportMessage(text);
}

void Network::receivedBinary(const std::string& bytes) {
  LOG_INFO("Did receive message : " << bytes.size() << " bytes of binary");
  // A binary frame is reported to the delegate as a transport failure.
  if (delegate_) delegate_->onTransportCode(kTransportFailed);
}

void Network::ponged(const std::string&) { LOG_INFO("websocket did receive pong."); }

void Network::failed(const std::string& error) {
  LOG_INFO("websocket failed with error " << error);
  if (delegate_) delegate_->onTransportCode(kTransportFailed);
}

void Network::closed(const std::string& description) {
  LOG_INFO("websocket closed with code " << description);
  if (delegate_) delegate_->onTransportCode(kTransportClosed);
}

}  // namespace rtcsdk
