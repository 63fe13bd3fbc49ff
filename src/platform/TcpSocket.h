#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Why a connection ended. The texts are the phone socket's error descriptions,
// which the messaging connection tells apart.
enum class DisconnectCause { Refused, ClosedByPeer, Other };
const char* disconnectDescription(DisconnectCause cause);  // "Connection refused", "Socket closed by remote peer", ...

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
  // False when the request is refused at once (malformed host, already connected).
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
