#pragma once
#include <string>
#include <vector>

#include "peer/FakeMessageCenter.h"

namespace peer {

// Where a set of messages of every kind goes: a colleague's single chat, or a
// group (wire type "11" with the group's talk ID and receiver).
struct EveryKindTarget {
  std::string sender = "zhangwei";
  std::string senderName = "Zhang Wei";
  std::string groupID;  // empty: the sender's single chat
  std::string groupName;
  std::string domain = "korvex.local";
};

// One message of each kind the chat shows, a minute apart from `firstSent`
// (GMT): text, picture, voice clip, file, folder, HTML and a mixed message
// (text with a file). IDs are `prefix` and a number.
std::vector<PeerMessage> messagesOfEveryKind(const EveryKindTarget& target, const std::string& prefix,
                                             const std::string& firstSent = "2026-12-01 02:00:00");

}  // namespace peer
