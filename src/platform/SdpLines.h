#pragma once
#include <string>
#include <vector>

namespace platform {

// What the media engines read from a session description's text: one entry
// per media line ("m="), in order.
struct SdpMediaLine {
  std::string kind;       // "audio", "video", ...
  std::string mid;        // its "a=mid:" value; empty without one
  std::string direction;  // "sendrecv", "sendonly", "recvonly" or "inactive" ("sendrecv" when not given)
  std::vector<std::string> msids;  // its "a=msid:" values
};

std::vector<SdpMediaLine> sdpMediaLines(const std::string& sdp);

// The media lines on which the description's writer sends.
int sdpSendingLines(const std::string& sdp);

}  // namespace platform
