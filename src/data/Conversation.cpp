/*
 * Builds a conversation in memory around its first message, which becomes the only message held
 * and supplies the last message time.
 */
#include "data/Conversation.h"

namespace data {

std::shared_ptr<Conversation> Conversation::make(const OptionalText& conversationID, const OptionalText& name,
                                                 std::shared_ptr<Message> message, std::int64_t type,
                                                 const OptionalText& talkid, const OptionalText& receiver) {
  if (!message) return nullptr;
  auto c = std::make_shared<Conversation>();
  c->lastMsgDateTime = message->dateTime;
  // Unlike appendMessage, a received message counts as unread here even when it came from another
  // own device.
  c->unreadMsgCount = message->direction == MsgDirectionIn ? 1 : 0;
  c->messages.push_back(std::move(message));
  c->conversationID = conversationID;
  c->conversationName = name;
  c->conversationType = type;
  c->talkid = talkid;
  c->receiver = receiver;
  return c;
}

}  // namespace data
