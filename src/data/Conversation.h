#pragma once
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Message.h"
#include "data/RecordTypes.h"

namespace data {

// One conversation with the messages loaded in memory (oldest first).
struct Conversation {
  OptionalText conversationID;  // peer account, group ID or talk ID
  OptionalText conversationName;
  std::vector<std::shared_ptr<Message>> messages;
  std::int64_t conversationType = MsgSendTypeSingle;  // 0 single, 1 group, 2 temporary group
  OptionalDate lastMsgDateTime;
  std::int32_t unreadMsgCount = 0;
  OptionalText talkid;    // copied from the first message
  OptionalText receiver;  // copied from the first message

  // A conversation started by `message`; nothing when there is no message.
  // Starts with one unread message when the message was received. Touches no store.
  static std::shared_ptr<Conversation> make(const OptionalText& conversationID, const OptionalText& name,
                                            std::shared_ptr<Message> message, std::int64_t type,
                                            const OptionalText& talkid, const OptionalText& receiver);

  // Bookkeeping and paging with the store (the shared `QZDAO`; without one,
  // memory only).
  // Appends the message, takes its time as the last one and, for a received
  // message not sent from another own device, raises the unread count.
  void addMessage(std::shared_ptr<Message> message);
  // The same in memory only; answers whether the message counts as unread,
  // for a caller that writes the bookkeeping itself.
  bool appendMessage(std::shared_ptr<Message> message);
  void _lastMsgDateTimeWithMessage(const std::shared_ptr<Message>& message);
  // Loads the page before the oldest held message (the newest page when none
  // is held) and returns the ID of the message that was oldest before.
  OptionalText getMessageFormLastMessage();
  // Replaces the held messages by page `pageIndex` of the stored history, in
  // pages of 10 from the oldest on; an index out of range changes nothing.
  OptionalText getMessageFormLastMessageWithSmallArrayIndex(std::int64_t pageIndex);

  // The other's `lastMsgDateTime` against this one's: sorting ascending with
  // it puts the newest conversation first. An absent date counts as the earliest.
  std::weak_ordering compareByDate(const Conversation& other) const {
    return compareDates(other.lastMsgDateTime, lastMsgDateTime);
  }
  static bool newestFirst(const Conversation& a, const Conversation& b) { return a.compareByDate(b) < 0; }
};

}  // namespace data
