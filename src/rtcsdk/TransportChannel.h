#pragma once
#include <string>

namespace rtcsdk {

// The codes a transport reports to its delegate.
enum TransportCode : int {
  kTransportOpened = 0,  // the WebSocket opened
  kTransportFailed = 1,  // it failed, or a frame arrived that is not text
  kTransportClosed = 2,  // it closed (either side)
};

// What carries the signalling text out.
class TransportChannel {
 public:
  virtual ~TransportChannel() = default;
  // Sends one text message; the result does not tell whether it left.
  virtual bool sendMessage(const std::string& text) = 0;
};

// What a transport tells, on the main thread.
class TransportDelegate {
 public:
  virtual ~TransportDelegate() = default;
  virtual void onTransportMessage(const std::string& text) = 0;
  virtual void onTransportCode(int /*code*/) {}
};

// The transport a call attempt configures and closes: the process-wide
// `Network` in the client, a fake in the call attempt's tests.
class CallTransport : public TransportChannel {
 public:
  // Records the address and the delegate; opens a connection unless one
  // already exists (then no new connection and no new open event).
  virtual bool initWithURL(const std::string& url, TransportDelegate* delegate) = 0;
  // Ends the connection and forgets it, so the next `initWithURL` opens a
  // new one. Nothing more is reported from the old connection.
  virtual bool close() = 0;
};

}  // namespace rtcsdk
