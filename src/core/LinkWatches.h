#pragma once
#include "platform/TcpSocket.h"

namespace core {

// How the server connections notice a server that went away without a word
// (its machine gone, a route lost), so that a half-open link ends as a loss
// within about 90 s instead of after the system's own retransmissions give
// up (a quarter of an hour). All three connections (messages, files,
// documents) watch alike: data in flight that stays unacknowledged for 90 s
// ends the link (an upload, a request, the heartbeat), and an idle link is
// probed after 60 s of silence, every 10 s, 3 times (a stalled download).
inline constexpr platform::LinkWatch kServerLinkWatch{platform::Duration(90000), platform::Duration(60000),
                                                      platform::Duration(10000), 3};

}  // namespace core
