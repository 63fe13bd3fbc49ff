/*
 * Maps each cause to its fixed socket error text.
 */
#include "platform/TcpSocket.h"

namespace platform {

const char* disconnectDescription(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::Refused: return "Connection refused";
    case DisconnectCause::ClosedByPeer: return "Socket closed by remote peer";
    case DisconnectCause::Reset: return "Connection reset by peer";
    case DisconnectCause::TimedOut: return "Connection timed out";
    case DisconnectCause::Unreachable: return "Host unreachable";
    case DisconnectCause::Other: return "Socket error";
  }
  // Reached only for a value outside the enum's named causes, which gets the same text as Other.
  return "Socket error";
}

}  // namespace platform
