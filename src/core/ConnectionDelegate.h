#pragma once
#include <cstdint>

namespace core {

class ConnectionManager;

// Told the outcome of a login (the login screen). Every method is optional.
class ConnectionDelegate {
 public:
  virtual ~ConnectionDelegate() = default;
  // The login succeeded (1.5 s after the server's reply).
  virtual void connectionManagerDidSignIn(ConnectionManager& /*manager*/) {}
  // Declared for the screen; the manager never sends it.
  virtual void connectionManagerDidSignOut(ConnectionManager& /*manager*/) {}
  // The login failed: `LoginErrorCodeConnectFailed` (0) when the connect
  // request was refused at once, the server's code from its "ERR" reply, or
  // one of the client's own negative codes (LoginErrorCodes.h).
  virtual void connectionManagerFailedWithError(ConnectionManager& /*manager*/, std::int32_t /*code*/) {}
  // The login did not complete within its 10 s; the attempt was given up.
  virtual void connectionManagerTimeroutWithCommand(ConnectionManager& /*manager*/, std::int32_t /*command*/) {}
};

}  // namespace core
