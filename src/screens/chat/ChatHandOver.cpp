/*
 * Gathers who is sending now and hands a new message to the conversation manager, which stores it
 * before sending it.
 */
#include "screens/chat/ChatHandOver.h"

#include "core/AppDelegate.h"
#include "data/AppPrefsManager.h"
#include "data/ConversationManager.h"
#include "data/MyUserManager.h"
#include "platform/Logger.h"

namespace screens {

ChatSender chatSenderNow() {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  const auto* app = core::AppDelegate::shared();
  ChatSender s;
  // Without user info the account is empty and the name absent.
  s.ownAccount = me ? me->userAccount.value_or("") : std::string();
  s.ownName = me ? me->userName : std::nullopt;
  s.domainName = data::AppPrefsManager::sharedManager().domainName;
  // A missing app delegate counts as offline.
  s.online = app && app->isOnline();
  return s;
}

bool handOverMessage(const ChatDestination& destination, const std::shared_ptr<data::Message>& message) {
  auto& manager = data::ConversationManager::sharedManager();
  if (!manager.addMessage(message, destination.destinationID, destination.destinationName,
                          destination.conversationType)) {
    LOG_WARN("sent message not stored; not sent");
    // The status is set on the shared message itself, so every holder of this pointer sees the
    // failure.
    message->status = data::MsgStatusFailed;
    return false;
  }
  manager.sendMessage(message);
  return true;
}

}  // namespace screens
