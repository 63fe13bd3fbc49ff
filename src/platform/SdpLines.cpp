/*
 * Splits the text into lines, opens an entry at each "m=" line and fills its mid, msids and
 * direction from the "a=" lines after it; sdpSendingLines counts the entries that send.
 */
#include "platform/SdpLines.h"

#include <sstream>

namespace platform {

std::vector<SdpMediaLine> sdpMediaLines(const std::string& sdp) {
  std::vector<SdpMediaLine> lines;
  std::istringstream in(sdp);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("m=", 0) == 0) {
      SdpMediaLine media;
      // "m=audio 9 UDP" gives "audio"; a line with no space keeps the rest.
      media.kind = line.substr(2, line.find(' ') == std::string::npos ? std::string::npos : line.find(' ') - 2);
      media.direction = "sendrecv";
      lines.push_back(media);
      continue;
    }
    // Session-level lines before the first "m=" belong to no entry.
    if (lines.empty()) continue;
    if (line.rfind("a=mid:", 0) == 0) lines.back().mid = line.substr(6);
    else if (line.rfind("a=msid:", 0) == 0) lines.back().msids.push_back(line.substr(7));
    else if (line == "a=sendrecv" || line == "a=sendonly" || line == "a=recvonly" || line == "a=inactive")
      lines.back().direction = line.substr(2);
  }
  return lines;
}

int sdpSendingLines(const std::string& sdp) {
  int count = 0;
  for (const auto& line : sdpMediaLines(sdp))
    if (line.direction == "sendrecv" || line.direction == "sendonly") ++count;
  return count;
}

}  // namespace platform
