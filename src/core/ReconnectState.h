#pragma once
#include <cstdint>

namespace core {

// What the messaging connection reads and writes of the connection manager's
// reconnect bookkeeping. The connection manager implements it and hands
// itself to `NetworkHandler::setReconnectState`.
class ReconnectState {
 public:
  virtual ~ReconnectState() = default;
  virtual std::int64_t reconnectServerLoginCount() const = 0;
  virtual void setReconnectServerLoginCount(std::int64_t count) = 0;
  virtual void setIsDisconnectServier(bool value) = 0;
  // Stops and clears the reconnect attempt timer and the stage timer.
  virtual void stopReconnectServerTimers() = 0;
};

}  // namespace core
