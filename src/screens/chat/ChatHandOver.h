#pragma once
#include <memory>

#include "data/Message.h"
#include "screens/chat/ChatDestination.h"
#include "screens/chat/ChatSendTable.h"

namespace screens {

// How a chat's new message leaves, with or without the chat's screen.

// Who sends now: the own account and name, the domain of a group's talk ID,
// and whether the client is online.
ChatSender chatSenderNow();

// The one hand-over of a chat's message: the conversation manager files and
// stores it (making its conversation when there is none), then sends it (an
// attachment once its upload has finished). A message the store did not
// take (a full disk, an I/O error) is not sent, since the peer would have it
// while a restart here loses it: it is marked failed and the answer is false.
bool handOverMessage(const ChatDestination& destination, const std::shared_ptr<data::Message>& message);

}  // namespace screens
