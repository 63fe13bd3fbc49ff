#include "platform/sim/SimNetwork.h"

#include <utility>

namespace platform::sim {

// One connection between a client socket and a server side.
struct SimLink {
  RunLoop* loop = nullptr;
  bool open = true;
  TcpSocketDelegate* clientDelegate = nullptr;
  std::weak_ptr<SimServerSide> server;
};

class SimTcpSocket : public TcpSocket {
 public:
  explicit SimTcpSocket(SimNetwork& net) : net_(net), alive_(std::make_shared<bool>(true)) {}
  ~SimTcpSocket() override {
    *alive_ = false;
    close();
  }

  void setDelegate(TcpSocketDelegate* delegate) override {
    delegate_ = delegate;
    if (link_) link_->clientDelegate = delegate;
  }

  bool connectToHost(const std::string& host, std::uint16_t port) override {
    if (host.empty() || (link_ && link_->open) || connecting_) return false;
    link_.reset();
    server_.reset();
    connecting_ = true;
    auto alive = alive_;
    net_.loop().post([this, alive, host, port] {
      if (!*alive || !connecting_) return;
      connecting_ = false;
      auto it = net_.listeners_.find({host, port});
      if (it == net_.listeners_.end()) {
        early_.clear();
        if (delegate_) delegate_->socketDidDisconnect(DisconnectCause::Refused, disconnectDescription(DisconnectCause::Refused));
        return;
      }
      ++net_.connections_;
      link_ = std::make_shared<SimLink>();
      link_->loop = &net_.loop();
      link_->clientDelegate = delegate_;
      auto server = std::make_shared<SimServerSide>(link_);
      server_ = server;
      link_->server = server;
      it->second(server);
      if (!early_.empty()) write(std::exchange(early_, {}));
      if (delegate_) delegate_->socketDidConnect(host, port);
    });
    return true;
  }

  void write(const std::string& bytes) override {
    if (connecting_) {
      early_ += bytes;  // sent, in order, once connected
      return;
    }
    if (!link_ || !link_->open) return;
    auto link = link_;
    net_.loop().post([link, bytes] {
      if (!link->open) return;
      if (auto server = link->server.lock()) {
        server->received += bytes;
        if (server->onData) server->onData(bytes);
      }
    });
  }

  void close() override {
    connecting_ = false;
    early_.clear();
    if (!link_) return;
    auto link = std::move(link_);
    link_.reset();
    if (!link->open) return;
    link->open = false;
    link->clientDelegate = nullptr;
    net_.loop().post([link] {
      if (auto server = link->server.lock())
        if (server->onClientClosed) server->onClientClosed();
    });
    server_.reset();
  }

  bool isConnected() const override { return link_ && link_->open; }

 private:
  SimNetwork& net_;
  std::shared_ptr<bool> alive_;
  TcpSocketDelegate* delegate_ = nullptr;
  std::shared_ptr<SimLink> link_;
  std::shared_ptr<SimServerSide> server_;  // keeps the server side alive while connected
  bool connecting_ = false;
  std::string early_;  // written while connecting
};

void SimServerSide::send(const std::string& bytes) {
  auto link = link_;
  if (!link->open) return;
  link->loop->post([link, bytes] {
    if (link->open && link->clientDelegate) link->clientDelegate->socketDidRead(bytes);
  });
}

void SimServerSide::close() {
  auto link = link_;
  if (!link->open) return;
  link->loop->post([link] {
    if (!link->open) return;
    link->open = false;
    if (link->clientDelegate)
      link->clientDelegate->socketDidDisconnect(DisconnectCause::ClosedByPeer,
                                                disconnectDescription(DisconnectCause::ClosedByPeer));
  });
}

bool SimServerSide::isOpen() const { return link_->open; }

void SimNetwork::listen(const std::string& host, std::uint16_t port, AcceptHandler accept) {
  listeners_[{host, port}] = std::move(accept);
}

void SimNetwork::stopListening(const std::string& host, std::uint16_t port) { listeners_.erase({host, port}); }

void SimNetwork::setAddresses(const std::string& host, std::vector<std::string> addresses) {
  addresses_[host] = std::move(addresses);
}

std::unique_ptr<TcpSocket> SimNetwork::makeSocket() { return std::make_unique<SimTcpSocket>(*this); }

void SimNetwork::lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) {
  auto it = addresses_.find(host);
  std::vector<std::string> result = it == addresses_.end() ? std::vector<std::string>{} : it->second;
  loop_.post([done = std::move(done), result] { done(result); });
}

}  // namespace platform::sim
