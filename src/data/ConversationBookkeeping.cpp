// The conversation's bookkeeping and paging against the store.
#include "core/SharedInstance.h"
#include "data/Conversation.h"
#include "data/QZDAO.h"

namespace data {

namespace {
// With no shared QZDAO registered this is null, and each caller below then changes memory alone.
QZDAO* store() { return core::SharedInstance<QZDAO>::get(); }
}  // namespace

bool Conversation::appendMessage(std::shared_ptr<Message> message) {
  if (!message) return false;
  lastMsgDateTime = message->dateTime;
  // Example: a received message with isMoreDevieceMsg set moves the last time but leaves
  // unreadMsgCount as it was and answers false.
  bool countAsUnread = message->direction == MsgDirectionIn && !message->isMoreDevieceMsg;
  if (countAsUnread) ++unreadMsgCount;
  messages.push_back(std::move(message));
  return countAsUnread;
}

void Conversation::addMessage(std::shared_ptr<Message> message) {
  // A null message changes neither memory nor store.
  if (!message) return;
  bool countAsUnread = appendMessage(message);
  // The last time and the count reach the store together, in one write.
  if (auto* dao = store()) dao->updateConvWithDateAndIncreaseUnreadMsgCount(conversationID, lastMsgDateTime, countAsUnread);
}

void Conversation::_lastMsgDateTimeWithMessage(const std::shared_ptr<Message>& message) {
  // A null message clears the last time, and the cleared value is written to the store as well.
  lastMsgDateTime = message ? message->dateTime : std::nullopt;
  if (auto* dao = store()) dao->updateConvWithDate(conversationID, lastMsgDateTime);
}

OptionalText Conversation::getMessageFormLastMessage() {
  QZDAO* dao = store();
  if (messages.empty()) {
    if (dao) {
      auto newest = dao->getMessagesWithId(conversationID);
      messages.insert(messages.end(), newest.begin(), newest.end());
    }
    // Loading into an empty list answers no ID, since no message was oldest before.
    return std::nullopt;
  }
  // A null front entry gives no ID, and the store is then asked with an absent ID.
  OptionalText firstID = messages.front() ? messages.front()->messageID : std::nullopt;
  if (dao) {
    auto older = dao->getMessagesWithIdWithLastMessageID(conversationID, firstID);
    // Older messages go in front of the held ones, keeping oldest first; an empty page leaves the
    // list unchanged.
    if (!older.empty()) messages.insert(messages.begin(), older.begin(), older.end());
  }
  return firstID;
}

OptionalText Conversation::getMessageFormLastMessageWithSmallArrayIndex(std::int64_t pageIndex) {
  QZDAO* dao = store();
  if (messages.empty()) {
    if (dao) {
      auto newest = dao->getMessagesWithId(conversationID);
      messages.insert(messages.end(), newest.begin(), newest.end());
    }
    return std::nullopt;
  }
  OptionalText firstID = messages.front() ? messages.front()->messageID : std::nullopt;
  if (dao) {
    auto page = dao->getRecordMessagesWithIdPageIndex(conversationID, pageIndex);
    // The page replaces the whole list, so the returned ID names the oldest message held before
    // the swap.
    if (!page.empty()) messages = std::move(page);
  }
  return firstID;
}

}  // namespace data
