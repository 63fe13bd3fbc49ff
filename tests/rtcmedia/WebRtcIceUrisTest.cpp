// The ICE servers the SDK hands over, in webrtcbin's forms.
#include <gtest/gtest.h>

#include "platform/gst/WebRtcIceUris.h"

using platform::PeerIceServer;
using platform::gst::webrtcbinIceUris;

TEST(WebRtcIceUris, OneStunServerAndEveryTurnServerWithEscapedCredentials) {
  const auto uris = webrtcbinIceUris({
      {"stun:stun.calls.test:3478", "1700000000:call", "c2VjcmV0"},
      {"stun:second.calls.test:3478", "", ""},
      {"turn:turn.calls.test:3478?transport=udp", "1700000000:call", "pa:ss@w/rd"},
      {"turns:turn.calls.test:5349", "u", "p"},
      {"http://not.ice.test", "u", "p"},
      {"no-scheme", "u", "p"},
  });
  EXPECT_EQ(uris.stun, "stun://stun.calls.test:3478") << "the first STUN server only";
  EXPECT_EQ(uris.turn, (std::vector<std::string>{
                           "turn://1700000000%3Acall:pa%3Ass%40w%2Frd@turn.calls.test:3478?transport=udp",
                           "turns://u:p@turn.calls.test:5349",
                       }));
}

TEST(WebRtcIceUris, NoServersGiveNoUris) {
  const auto uris = webrtcbinIceUris({});
  EXPECT_FALSE(uris.stun.has_value());
  EXPECT_TRUE(uris.turn.empty());
}
