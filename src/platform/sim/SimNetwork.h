#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/RunLoop.h"
#include "platform/TcpSocket.h"

namespace platform::sim {

struct SimLink;

// The server's end of one simulated connection. Everything the client writes
// arrives through `onData` (and is kept in `received`); what the server sends
// reaches the client as one read per `send`, in order.
class SimServerSide {
 public:
  explicit SimServerSide(std::shared_ptr<SimLink> link) : link_(std::move(link)) {}
  void send(const std::string& bytes);
  // Closes as the peer: the client sees "Socket closed by remote peer".
  void close();
  // Ends the connection with another cause: a reset, a network error...
  void drop(DisconnectCause cause);
  // The server's machine goes away without a word (a half-open link): what
  // the client writes is lost and nothing more arrives. The client finds out
  // only through its link watch, or after the system's retransmissions give
  // up (`SimNetwork::kRetransmissionGiveUp`) once it has written something.
  void vanish();
  // The server stops reading and the link's buffers are full: what the
  // client writes from now on stays in its socket (`bytesToWrite`).
  void stopReading();
  bool isOpen() const;

  std::function<void(const std::string&)> onData;
  std::function<void()> onClientClosed;
  std::string received;

 private:
  friend class SimTcpSocket;
  std::shared_ptr<SimLink> link_;
};

// The in-memory network: fake servers listen on host and port; client sockets
// made here connect to them. Every delivery is a post on the simulated loop.
// A host name set with `setAddresses` is tried at each of its addresses in
// turn, as a real socket does; an address nobody listens on refuses, an
// unreachable one fails at once, a silent one times out after
// `kConnectTimeout`.
class SimNetwork : public Network {
 public:
  using AcceptHandler = std::function<void(std::shared_ptr<SimServerSide>)>;

  // What a real socket waits on one address that does not answer.
  static constexpr Duration kConnectTimeout = Duration(30000);
  // When the system gives up on unacknowledged data without a user time-out.
  static constexpr Duration kRetransmissionGiveUp = Duration(15 * 60 * 1000);

  explicit SimNetwork(RunLoop& loop) : loop_(loop) {}

  void listen(const std::string& host, std::uint16_t port, AcceptHandler accept);
  void stopListening(const std::string& host, std::uint16_t port);
  // What a host name resolves to, in order; unknown names answer nothing
  // to `lookupHost` and are connected to as they are.
  void setAddresses(const std::string& host, std::vector<std::string> addresses);
  // Connects to the address fail at once with "Host unreachable".
  void setUnreachable(const std::string& address, bool unreachable = true);
  // Connects to the address get no answer at all.
  void setSilent(const std::string& address, bool silent = true);

  std::unique_ptr<TcpSocket> makeSocket() override;
  void lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) override;

  RunLoop& loop() { return loop_; }
  int connectionsMade() const { return connections_; }
  // Every connect attempt, one per address tried, as "address:port".
  const std::vector<std::string>& attempts() const { return attempts_; }

 private:
  friend class SimTcpSocket;
  std::vector<std::string> candidates(const std::string& host) const;

  RunLoop& loop_;
  std::map<std::pair<std::string, std::uint16_t>, AcceptHandler> listeners_;
  std::map<std::string, std::vector<std::string>> addresses_;
  std::set<std::string> unreachable_;
  std::set<std::string> silent_;
  std::vector<std::string> attempts_;
  int connections_ = 0;
};

}  // namespace platform::sim
