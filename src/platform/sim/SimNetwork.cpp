/*
 * Simulates TCP connections in memory on the run loop. A SimTcpSocket resolves a host to candidate
 * addresses and tries them one per post or timer; on reaching a listener it builds a SimLink,
 * shares it with a new SimServerSide and hands that side to the listener's accept handler. From
 * then on both ends deliver bytes and endings as posts that re-check the link's flags when they
 * run, so a close, vanish or stall set in the meantime still takes effect. Pending connect steps
 * carry an attempt number and the socket's alive flag, so a close, a new connect or the socket's
 * destruction turns them into no-ops.
 */
#include "platform/sim/SimNetwork.h"

#include <utility>

namespace platform::sim {

// One connection between a client socket and a server side.
struct SimLink {
  RunLoop* loop = nullptr;
  bool open = true;
  bool vanished = false;  // the server went away without a word
  bool closedByClient = false;  // what the client wrote before its close still arrives
  TcpSocketDelegate* clientDelegate = nullptr;
  // Held weakly, so a destroyed server side just stops receiving; the socket's server_ keeps it
  // alive while connected.
  std::weak_ptr<SimServerSide> server;
  LinkWatch watch;
  // Updated on each client write and server send; the keepalive deadline counts from here.
  TimePoint lastTraffic{};
  bool unacknowledged = false;  // the client wrote after the server vanished
  bool stalled = false;         // the server stopped reading
  std::uint64_t held = 0;       // bytes the client wrote since, still in its socket
};

namespace {

// Ends the link as the client's system would report it.
void endLink(const std::shared_ptr<SimLink>& link, DisconnectCause cause) {
  // Once the link is closed, later calls do nothing, so a timer and a drop that both try to end
  // the link report only one disconnect.
  if (!link->open) return;
  link->open = false;
  if (link->clientDelegate) link->clientDelegate->socketDidDisconnect(cause, disconnectDescription(cause));
}

// After the server vanished: the client's data stays unacknowledged; the
// user time-out (or else the system's retransmissions) ends the link.
void watchUnacknowledged(const std::shared_ptr<SimLink>& link) {
  // Only the first write after a vanish starts the timer; later writes add nothing.
  if (link->unacknowledged) return;
  link->unacknowledged = true;
  // A positive user time-out wins; zero or less falls back to kRetransmissionGiveUp.
  Duration limit = link->watch.userTimeout.count() > 0 ? link->watch.userTimeout : SimNetwork::kRetransmissionGiveUp;
  std::weak_ptr<SimLink> weak = link;
  // The timer holds the link weakly, so it does nothing once the socket and the server side have
  // let go of the link.
  link->loop->schedule(limit, [weak] {
    if (auto l = weak.lock()) endLink(l, DisconnectCause::TimedOut);
  });
}

// After the server vanished from an idle link: keepalive probes go
// unanswered and end it, unless data written meanwhile is already watched.
void watchIdle(const std::shared_ptr<SimLink>& link) {
  const LinkWatch& w = link->watch;
  if (w.keepAliveIdle.count() <= 0 || w.keepAliveProbes <= 0) return;
  // Example: 60 s idle, a 10 s interval and 3 probes end the link 90 s after its last traffic; a
  // due time already past ends it at the next turn.
  TimePoint due = link->lastTraffic + w.keepAliveIdle + w.keepAliveInterval * w.keepAliveProbes;
  Duration wait = due > link->loop->now() ? due - link->loop->now() : Duration(0);
  std::weak_ptr<SimLink> weak = link;
  link->loop->schedule(wait, [weak] {
    auto l = weak.lock();
    // If a write has already started the unacknowledged watch, that watch decides the end instead.
    if (l && !l->unacknowledged) endLink(l, DisconnectCause::TimedOut);
  });
}

}  // namespace

class SimTcpSocket : public TcpSocket {
 public:
  explicit SimTcpSocket(SimNetwork& net) : net_(net), alive_(std::make_shared<bool>(true)) {}
  ~SimTcpSocket() override {
    *alive_ = false;
    close();
  }

  void setDelegate(TcpSocketDelegate* delegate) override {
    delegate_ = delegate;
    // Keeps server sends and disconnects going to the current delegate on a link that is already
    // open.
    if (link_) link_->clientDelegate = delegate;
  }

  void setLinkWatch(const LinkWatch& watch) override { watch_ = watch; }

  bool connectToHost(const std::string& host, std::uint16_t port) override {
    // Refuses while a link is open or a connect is under way; a link the server already ended is
    // discarded here.
    if (host.empty() || (link_ && link_->open) || connecting_) return false;
    link_.reset();
    server_.reset();
    connecting_ = true;
    std::uint64_t attempt = ++attempt_;
    std::vector<std::string> addresses = net_.candidates(host);
    auto alive = alive_;
    // Posted, so neither success nor failure is reported inside this call.
    net_.loop().post([this, alive, attempt, host, port, addresses] {
      if (*alive && attempt == attempt_) tryAddress(attempt, host, port, addresses, 0, DisconnectCause::Unreachable);
    });
    return true;
  }

  void write(const std::string& bytes) override {
    if (connecting_) {
      early_ += bytes;  // sent, in order, once connected
      return;
    }
    // Without an open link the bytes are dropped silently.
    if (!link_ || !link_->open) return;
    auto link = link_;
    link->lastTraffic = net_.loop().now();
    // Bytes written to a vanished server are lost and only start the time-out that ends the link.
    if (link->vanished) {
      watchUnacknowledged(link);
      return;
    }
    if (link->stalled) {
      // These bytes are never delivered; they are counted only so bytesToWrite shows the backlog.
      link->held += bytes.size();
      return;
    }
    net_.loop().post([link, bytes] {
      // Checked at delivery: a server close or vanish since the write drops the bytes, but the
      // client's own close does not, as closedByClient marks.
      if ((!link->open && !link->closedByClient) || link->vanished) return;
      if (auto server = link->server.lock()) {
        server->received += bytes;
        if (server->onData) server->onData(bytes);
      }
    });
  }

  void close() override {
    connecting_ = false;
    // Bumping attempt_ makes every posted or timed tryAddress step of the current connect stale.
    ++attempt_;
    early_.clear();
    if (!link_) return;
    auto link = std::move(link_);
    link_.reset();
    // The delegate was already told when the server ended the link, so there is nothing more to
    // tell.
    if (!link->open) return;
    link->open = false;
    link->closedByClient = true;
    // After this the client delegate hears nothing more from the link.
    link->clientDelegate = nullptr;
    if (!link->vanished)
      net_.loop().post([link] {
        if (auto server = link->server.lock())
          if (server->onClientClosed) server->onClientClosed();
      });
    server_.reset();
  }

  bool isConnected() const override { return link_ && link_->open; }
  std::uint64_t bytesToWrite() const override { return link_ ? link_->held : 0; }

 private:
  // Tries the address at `index`, moving on to the next one when it fails.
  void tryAddress(std::uint64_t attempt, const std::string& host, std::uint16_t port,
                  const std::vector<std::string>& addresses, std::size_t index, DisconnectCause lastCause) {
    // Past the last address the connect fails with the cause of the last one tried, for example
    // refused when the second of two addresses has no listener.
    if (index >= addresses.size()) {
      connecting_ = false;
      early_.clear();
      if (delegate_) delegate_->socketDidDisconnect(lastCause, disconnectDescription(lastCause));
      return;
    }
    const std::string& address = addresses[index];
    net_.attempts_.push_back(address + ":" + std::to_string(port));
    auto alive = alive_;
    auto next = [this, alive, attempt, host, port, addresses, index](DisconnectCause cause) {
      if (*alive && attempt == attempt_) tryAddress(attempt, host, port, addresses, index + 1, cause);
    };
    // An unreachable address fails at the next turn and a silent one after kConnectTimeout; an
    // address with no listener refuses at once, within this step.
    if (net_.unreachable_.count(address)) {
      net_.loop().post([next] { next(DisconnectCause::Unreachable); });
      return;
    }
    if (net_.silent_.count(address)) {
      net_.loop().schedule(SimNetwork::kConnectTimeout, [next] { next(DisconnectCause::TimedOut); });
      return;
    }
    auto it = net_.listeners_.find({address, port});
    if (it == net_.listeners_.end()) {
      next(DisconnectCause::Refused);
      return;
    }
    // Example: addresses a and b on port 443, with a unreachable, record "a:443" then "b:443" and
    // connect on b.
    connecting_ = false;
    ++net_.connections_;
    link_ = std::make_shared<SimLink>();
    link_->loop = &net_.loop();
    link_->clientDelegate = delegate_;
    link_->watch = watch_;
    link_->lastTraffic = net_.loop().now();
    auto server = std::make_shared<SimServerSide>(link_);
    server_ = server;
    link_->server = server;
    // The accept handler runs before the early bytes are written, so an onData it sets receives
    // them; connecting_ is already false, so write takes the normal path, and socketDidConnect
    // comes last.
    it->second(server);
    if (!early_.empty()) write(std::exchange(early_, {}));
    if (delegate_) delegate_->socketDidConnect(host, port);
  }

  SimNetwork& net_;
  std::shared_ptr<bool> alive_;
  TcpSocketDelegate* delegate_ = nullptr;
  LinkWatch watch_;
  std::shared_ptr<SimLink> link_;
  std::shared_ptr<SimServerSide> server_;  // keeps the server side alive while connected
  bool connecting_ = false;
  std::uint64_t attempt_ = 0;  // a close or a new connect makes pending steps of the old one stale
  std::string early_;          // written while connecting
};

void SimServerSide::send(const std::string& bytes) {
  auto link = link_;
  // Sends after the link closed or vanished are dropped; delivery checks again, and a client close
  // in between clears clientDelegate so the read is lost.
  if (!link->open || link->vanished) return;
  link->lastTraffic = link->loop->now();
  link->loop->post([link, bytes] {
    if (link->open && !link->vanished && link->clientDelegate) link->clientDelegate->socketDidRead(bytes);
  });
}

void SimServerSide::close() { drop(DisconnectCause::ClosedByPeer); }

void SimServerSide::drop(DisconnectCause cause) {
  auto link = link_;
  if (!link->open || link->vanished) return;
  // Posted, so the link stays open until the post runs; a client close in the meantime makes
  // endLink do nothing.
  link->loop->post([link, cause] { endLink(link, cause); });
}

void SimServerSide::vanish() {
  auto link = link_;
  if (!link->open || link->vanished) return;
  link->vanished = true;
  // Without keepalive settings the client finds out only when it next writes.
  watchIdle(link);
}

// Nothing here clears the flag, so the stall lasts for the rest of the link's life.
void SimServerSide::stopReading() { link_->stalled = true; }

bool SimServerSide::isOpen() const { return link_->open && !link_->vanished; }

void SimNetwork::listen(const std::string& host, std::uint16_t port, AcceptHandler accept) {
  // A second listen on the same host and port replaces the first handler.
  listeners_[{host, port}] = std::move(accept);
}

void SimNetwork::stopListening(const std::string& host, std::uint16_t port) { listeners_.erase({host, port}); }

void SimNetwork::setAddresses(const std::string& host, std::vector<std::string> addresses) {
  addresses_[host] = std::move(addresses);
}

void SimNetwork::setUnreachable(const std::string& address, bool unreachable) {
  if (unreachable)
    unreachable_.insert(address);
  else
    unreachable_.erase(address);
}

void SimNetwork::setSilent(const std::string& address, bool silent) {
  if (silent)
    silent_.insert(address);
  else
    silent_.erase(address);
}

std::vector<std::string> SimNetwork::candidates(const std::string& host) const {
  auto it = addresses_.find(host);
  // An unknown host, or one set to no addresses, is tried as an address itself.
  if (it == addresses_.end() || it->second.empty()) return {host};
  return it->second;
}

std::unique_ptr<TcpSocket> SimNetwork::makeSocket() { return std::make_unique<SimTcpSocket>(*this); }

void SimNetwork::lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) {
  auto it = addresses_.find(host);
  // Unlike candidates, an unknown host answers an empty list here, and the answer is posted.
  std::vector<std::string> result = it == addresses_.end() ? std::vector<std::string>{} : it->second;
  loop_.post([done = std::move(done), result] { done(result); });
}

}  // namespace platform::sim
