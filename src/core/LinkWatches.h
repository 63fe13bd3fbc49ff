#pragma once
#include "platform/TcpSocket.h"

namespace core {

// How the server connections notice a server that went away without a word
// (its machine gone, a route lost), so that a half-open link ends as a loss
// within about 90 s instead of after the system's own retransmissions give
// up (a quarter of an hour).
//
// Idle links are probed: after 60 s of silence, every 10 s, 3 times.
inline constexpr platform::LinkWatch kIdleLinkWatch{platform::Duration(0), platform::Duration(60000),
                                                    platform::Duration(10000), 3};
// The messaging connection is never idle long (the heartbeat keeps data in
// flight), so unacknowledged data also ends it after 90 s.
inline constexpr platform::LinkWatch kMessagingLinkWatch{platform::Duration(90000), platform::Duration(60000),
                                                         platform::Duration(10000), 3};

}  // namespace core
