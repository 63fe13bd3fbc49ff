/*
 * Builds the fixed demo conversation as PeerMessage values, one per table row and in table order.
 * The ID, acknowledgement and data path of each message are all derived from the round number and
 * the row's 1-based position.
 */
#include "peer/DemoMessages.h"

namespace peer {

std::vector<PeerMessage> demoMessages(int round) {
  struct Line {
    const char* sender;
    const char* name;
    const char* text;
    const char* sent;  // GMT
  };
  static const Line kLines[] = {
      {"zhangwei", "Zhang Wei", "Morning! Are we still on for the 10:00 review?", "2026-12-01 01:02:00"},
      {"lina", "Li Na", "The quarterly figures are in the shared folder.", "2026-12-01 01:05:00"},
      {"chenjie", "Chen Jie", "Lunch at noon?", "2026-12-01 01:07:00"},
      {"zhangwei", "Zhang Wei", "I moved it to room 3 B.", "2026-12-01 01:09:00"},
      {"lina", "Li Na", "Please check page 4 before you send them on.", "2026-12-01 01:12:00"},
      {"lina", "Li Na", "Thanks!", "2026-12-01 01:13:00"},
  };
  std::vector<PeerMessage> messages;
  int n = 0;
  for (const auto& line : kLines) {
    PeerMessage m;
    // For round 2, the third row gives "DEMO-2-3", so its ack is "ACK-DEMO-2-3" and its data path
    // is "/data/DEMO-2-3".
    m.id = "DEMO-" + std::to_string(round) + "-" + std::to_string(++n);
    m.sender = line.sender;
    m.senderName = line.name;
    // The row text is passed through PeerMessage::vkfText, while the sender, name and send date
    // are copied as they stand.
    m.body = PeerMessage::vkfText(line.text);
    m.sendDate = line.sent;
    m.ack = "ACK-" + m.id;
    m.dataPath = "/data/" + m.id;
    messages.push_back(std::move(m));
  }
  return messages;
}

}  // namespace peer
