#pragma once
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "data/Message.h"
#include "data/VkfBodyWriter.h"

namespace data {

// Builds the "MSG" commands of outgoing chat and call-control messages from
// message records. Stateless; each call returns a new command.
class ChatPacker {
 public:
  // The chat message: file, image, voice and folder messages as a "File"
  // body, texts as a "Text" body (a group's text with mentions of
  // `groupMembers`, the group's member list), group-control texts bare.
  // With `encipherMessages` (the server flag bit 0x4000) the subject and the
  // body go enciphered.
  static core::KvxCommand messagePacket(const Message& message, const std::vector<VkfBodyWriter::Member>& groupMembers,
                                        bool encipherMessages);

  // The call-control message: the content as the plain body.
  static core::KvxCommand messageRTCPacket(const Message& message);

  // "msgtype" of a chat message; the empty text for a send type without one.
  static std::string chatWireType(std::uint64_t msgSendType);
};

}  // namespace data
