#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Clock.h"

namespace platform {

// Why a connection (or a connect attempt) ended. The texts are the socket's
// error descriptions; the messaging connection tells the first two apart.
enum class DisconnectCause {
  Refused,       // nothing listens there
  ClosedByPeer,  // an orderly close by the other end
  Reset,         // the other end reset the connection
  TimedOut,      // no answer in time: a connect, unacknowledged data, or keepalive probes
  Unreachable,   // no route to the host or the network, or a name that resolves to nothing
  Other,         // any other network error
};
// "Connection refused", "Socket closed by remote peer", ...: also the string
// table's keys of the causes a person reads.
const char* disconnectDescription(DisconnectCause cause);

// How a connection finds out that its peer has gone without a word (the
// peer's machine switched off, a route lost): written data that stays
// unacknowledged for `userTimeout` ends it, and an idle link is probed after
// `keepAliveIdle`, every `keepAliveInterval`, `keepAliveProbes` times. Zero
// durations leave the system's behaviour.
struct LinkWatch {
  Duration userTimeout{0};
  Duration keepAliveIdle{0};
  Duration keepAliveInterval{0};
  int keepAliveProbes = 0;
};

class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;
  virtual void socketDidConnect(const std::string& /*host*/, std::uint16_t /*port*/) {}
  virtual void socketDidRead(const std::string& /*bytes*/) {}
  virtual void socketDidDisconnect(DisconnectCause /*cause*/, const std::string& /*description*/) {}
};

// An asynchronous TCP socket. Events come on the main thread; reading is
// continuous once connected. `close` produces no disconnect event.
class TcpSocket {
 public:
  virtual ~TcpSocket() = default;
  // Nullptr delegate: events are dropped.
  virtual void setDelegate(TcpSocketDelegate* delegate) = 0;
  // Applies to every later connection of this socket.
  virtual void setLinkWatch(const LinkWatch& /*watch*/) {}
  // False when the request is refused at once (malformed host, already
  // connected). A host name is tried at every address it resolves to, in
  // the resolver's order, until one connects; a failed attempt ends with a
  // disconnect event carrying the last address's cause.
  virtual bool connectToHost(const std::string& host, std::uint16_t port) = 0;
  // Writes in order, after any earlier writes. Bytes written while still
  // connecting go out once connected (dropped if it fails); unconnected, nothing.
  virtual void write(const std::string& bytes) = 0;
  virtual void close() = 0;
  virtual bool isConnected() const = 0;
  // Bytes written but not yet handed to the network, so a sender can pace
  // itself; 0 where writes are not held back.
  virtual std::uint64_t bytesToWrite() const { return 0; }
};

// Makes sockets and looks up hosts.
class Network {
 public:
  virtual ~Network() = default;
  virtual std::unique_ptr<TcpSocket> makeSocket() = 0;
  // Every address of the host (IPv4 and IPv6 texts), on the main thread; empty when unknown.
  virtual void lookupHost(const std::string& host, std::function<void(std::vector<std::string>)> done) = 0;
};

}  // namespace platform
