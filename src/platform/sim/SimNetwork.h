#pragma once
#include <functional>
#include <map>
#include <memory>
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
class SimNetwork : public Network {
 public:
  using AcceptHandler = std::function<void(std::shared_ptr<SimServerSide>)>;

  explicit SimNetwork(RunLoop& loop) : loop_(loop) {}

  void listen(const std::string& host, std::uint16_t port, AcceptHandler accept);
  void stopListening(const std::string& host, std::uint16_t port);
  // What `lookupHost` answers for a name; unknown names answer nothing.
  void setAddresses(const std::string& host, std::vector<std::string> addresses);

  std::unique_ptr<TcpSocket> makeSocket() override;
  void lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) override;

  RunLoop& loop() { return loop_; }
  int connectionsMade() const { return connections_; }

 private:
  friend class SimTcpSocket;
  RunLoop& loop_;
  std::map<std::pair<std::string, std::uint16_t>, AcceptHandler> listeners_;
  std::map<std::string, std::vector<std::string>> addresses_;
  int connections_ = 0;
};

}  // namespace platform::sim
