#pragma once
#include <string>

namespace rtcsdk {

// A session description as the signalling carries it: "offer" or "answer"
// and the full SDP text.
struct RTCSessionDescription {
  std::string type;
  std::string sdp;
  bool operator==(const RTCSessionDescription&) const = default;
};

// One ICE candidate: the media line it belongs to (by id and by index) and
// the candidate line itself.
struct RTCICECandidate {
  std::string sdpMid;
  int sdpMLineIndex = 0;
  std::string sdp;
  bool operator==(const RTCICECandidate&) const = default;
};

// One STUN or TURN server for the peer connection.
struct RTCICEServer {
  std::string uri;
  std::string username;
  std::string password;
  bool operator==(const RTCICEServer&) const = default;
};

}  // namespace rtcsdk
