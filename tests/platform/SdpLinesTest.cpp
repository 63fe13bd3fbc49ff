// What the media engines read from session descriptions.
#include <gtest/gtest.h>

#include "platform/SdpLines.h"

using platform::sdpMediaLines;
using platform::sdpSendingLines;

// Session-level lines before the first m= belong to no media line. The data line has no a=mid and
// no direction, so it gets an empty mid and sendrecv. sdpSendingLines counts the video and data
// lines, not the recvonly audio.
TEST(SdpLines, EachMediaLineWithItsKindMidDirectionAndStreamIds) {
  const std::string sdp =
      "v=0\r\no=- 1 0 IN IP4 0.0.0.0\r\ns=-\r\nt=0 0\r\na=group:BUNDLE video0 audio1\r\n"
      "m=video 9 UDP/TLS/RTP/SAVPF 96\r\na=mid:video0\r\na=sendrecv\r\na=msid:ARDAMS ARDAMSv0\r\n"
      "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\na=mid:audio1\r\na=recvonly\r\n"
      "m=application 9 UDP/DTLS/SCTP webrtc-datachannel\r\n";
  const auto lines = sdpMediaLines(sdp);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].kind, "video");
  EXPECT_EQ(lines[0].mid, "video0");
  EXPECT_EQ(lines[0].direction, "sendrecv");
  EXPECT_EQ(lines[0].msids, std::vector<std::string>{"ARDAMS ARDAMSv0"});
  EXPECT_EQ(lines[1].kind, "audio");
  EXPECT_EQ(lines[1].mid, "audio1");
  EXPECT_EQ(lines[1].direction, "recvonly");
  EXPECT_EQ(lines[2].mid, "") << "a line without a mid";
  EXPECT_EQ(lines[2].direction, "sendrecv") << "the default direction";
  EXPECT_EQ(sdpSendingLines(sdp), 2);
}

// An a=mid before any m= line starts nothing, and lines may end in a bare "\n".
TEST(SdpLines, TextWithoutMediaLinesHasNone) {
  EXPECT_TRUE(sdpMediaLines("").empty());
  EXPECT_TRUE(sdpMediaLines("a=mid:stray\nbroken").empty());
  EXPECT_EQ(sdpSendingLines("v=0\n"), 0);
}
