#include "platform/gst/WebRtcIceUris.h"

#include <glib.h>

#include "platform/Logger.h"

namespace platform::gst {

namespace {
std::string escaped(const std::string& text) {
  gchar* e = g_uri_escape_string(text.c_str(), nullptr, FALSE);
  std::string result = e ? e : "";
  g_free(e);
  return result;
}
}  // namespace

WebRtcIceUris webrtcbinIceUris(const std::vector<PeerIceServer>& servers) {
  WebRtcIceUris uris;
  for (const auto& server : servers) {
    const auto colon = server.uri.find(':');
    if (colon == std::string::npos) {
      LOG_WARN("ICE server left out (no scheme): " << server.uri);
      continue;
    }
    const std::string scheme = server.uri.substr(0, colon);
    std::string rest = server.uri.substr(colon + 1);
    if (rest.rfind("//", 0) == 0) rest = rest.substr(2);
    if (scheme == "stun" || scheme == "stuns") {
      if (uris.stun) {
        LOG_INFO("only one STUN server is used; left out " << server.uri);
        continue;
      }
      uris.stun = "stun://" + rest;
    } else if (scheme == "turn" || scheme == "turns") {
      uris.turn.push_back(scheme + "://" + escaped(server.username) + ":" + escaped(server.password) + "@" + rest);
    } else {
      LOG_WARN("ICE server left out (unknown scheme): " << server.uri);
    }
  }
  return uris;
}

}  // namespace platform::gst
