#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/PeerConnection.h"

namespace platform::gst {

// The ICE servers in webrtcbin's forms: one STUN server ("stun://host:port")
// and TURN servers ("turn://user:password@host:port?transport=udp") whose
// user name and password are escaped. Servers of other schemes, and STUN
// servers after the first, are left out (logged).
struct WebRtcIceUris {
  std::optional<std::string> stun;
  std::vector<std::string> turn;
};

WebRtcIceUris webrtcbinIceUris(const std::vector<PeerIceServer>& servers);

}  // namespace platform::gst
