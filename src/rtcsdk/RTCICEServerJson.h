#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rtcsdk/RTCTypes.h"

namespace rtcsdk {

// The call server's ICE-server reply:
//   {"iceServers": {"urls": [uri, ...], "username": text, "credential": text}}
// One server per URI, in order, all with the shared user name and credential
// (as password).
struct IceServersReply {
  // False when the reply cannot be read as such a list: JSON that is not an
  // object, or an "iceServers" that is present but not an object.
  bool readable = true;
  std::vector<RTCICEServer> servers;
  // Why entries were left out (one line each): an entry that is not a URI
  // text, or a reply without a text "username" or "credential" (then every
  // entry). Also the parse error of a body that is not JSON.
  std::vector<std::string> notes;
};

class RTCICEServerJson {
 public:
  // Reads the whole reply body. A body that is not JSON, an object without
  // "iceServers", or an "iceServers" without "urls" give an empty list.
  static IceServersReply serversFromReply(std::string_view body);
  // Whether `text` can stand as a server URI: a scheme, ":", and more, with
  // no blank, control or other character a URI cannot hold.
  static bool isUri(std::string_view text);
};

}  // namespace rtcsdk
