#pragma once
#include <memory>
#include <string>

#include "core/SharedInstance.h"
#include "platform/RunLoop.h"
#include "platform/WebSocket.h"
#include "rtcsdk/TransportChannel.h"

namespace rtcsdk {

// The call signalling transport: one WebSocket to the signalling address.
// Every event of the socket is handed on one post later, on the main
// thread, as a message (text frames) or a code (`TransportCode`); a binary
// frame counts as a failure. A failure or a close keeps the socket object
// until `close`, so configuring again does not reconnect until then.
class Network : public CallTransport, private platform::WebSocketDelegate {
 public:
  Network(platform::RunLoop& loop, platform::WebSocketFactory& sockets);
  ~Network() override;
  Network(const Network&) = delete;
  Network& operator=(const Network&) = delete;

  static Network* shareNetwork() { return core::SharedInstance<Network>::get(); }

  bool initWithURL(const std::string& url, TransportDelegate* delegate) override;
  bool close() override;
  bool sendMessage(const std::string& text) override;

  const std::string& url() const { return url_; }
  bool hasWebSocket() const { return websocket_ != nullptr; }
  // Forgets the delegate if it is `gone` (the delegate is held weakly).
  void forgetDelegate(const TransportDelegate* gone);

 private:
  void webSocketDidOpen() override;
  void webSocketDidReceiveText(const std::string& text) override;
  void webSocketDidReceiveBinary(const std::string& bytes) override;
  void webSocketDidReceivePong() override;
  void webSocketDidFail(const std::string& error) override;
  void webSocketDidClose(int code, const std::string& reason) override;

  // Runs `event` one post later if the socket that reported it is still ours.
  void later(void (Network::*event)(const std::string&), std::string text);
  void opened(const std::string&);
  void received(const std::string& text);
  void receivedBinary(const std::string&);
  void ponged(const std::string&);
  void failed(const std::string& error);
  void closed(const std::string& description);

  platform::RunLoop& loop_;
  platform::WebSocketFactory& sockets_;
  std::string url_;
  TransportDelegate* delegate_ = nullptr;
  std::unique_ptr<platform::WebSocket> websocket_;
  unsigned generation_ = 0;  // which socket the posted events belong to
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rtcsdk
