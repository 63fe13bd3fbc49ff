#pragma once
#include <memory>
#include <string>

#include "data/Message.h"

namespace data {

// A screen that wants to hear about messages. Every operation is optional;
// all are called on the main thread.
class ConversationManagerDelegate {
 public:
  virtual ~ConversationManagerDelegate() = default;
  // A message was received, filed, stored and counted.
  virtual void receiveMessage(const std::shared_ptr<Message>& /*message*/) {}
  // The server confirmed a sent message: it carries the server's time and its final status.
  virtual void didFinishSendMessage(const std::shared_ptr<Message>& /*message*/) {}
  // A sent message failed: its file was refused or failed to upload, or its
  // command was dropped before it left. It is failed in memory and store.
  virtual void didFailSendMessage(const std::shared_ptr<Message>& /*message*/) {}
  // Whether this screen shows the conversation on top of its stack (its new
  // messages then need no alert while the window is active).
  virtual bool showsConversation(const std::string& /*conversationID*/) const { return false; }
};

}  // namespace data
