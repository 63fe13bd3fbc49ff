#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/Announcement.h"
#include "data/Conversation.h"
#include "platform/NotificationCenter.h"

namespace data {

class ConversationManager;

// The client's one unread rule, used by the tab badge, the conversation
// list and the contacts screen's recount: the unread messages of the
// conversations plus the unread stored announcements, with or without
// subject, never below zero. Sums are taken wide, so
// no number of conversations overflows them; a total beyond 32 bits stops
// at the largest 32-bit value. "UNREADMESSAGE" carries a total as decimal text.
class UnreadRecount {
 public:
  static std::int32_t unreadMessageCount(const std::vector<std::shared_ptr<Conversation>>& conversations);
  static std::int32_t unreadMessageCount(const std::map<std::string, std::shared_ptr<Conversation>>& conversations);
  // The same sum over the stored counts alone (QZDAO::getAllUnreadMsgCounts).
  static std::int32_t unreadMessageCount(const std::vector<std::int32_t>& counts);
  static std::int32_t unreadOfAnnouncement(const std::vector<std::shared_ptr<Announcement>>& stored);
  // Messages plus announcements, never negative.
  static std::int32_t total(std::int64_t messages, std::int64_t announcements);
  static std::int32_t total(const std::vector<std::shared_ptr<Conversation>>& conversations,
                            const std::vector<std::shared_ptr<Announcement>>& announcements);

  // The conversation list's total over the conversation manager's
  // conversations and the stored announcements; posted and returned.
  static std::int32_t isExistenceUnreadMessage(const ConversationManager& manager,
                                               const std::vector<std::shared_ptr<Announcement>>& stored,
                                               platform::NotificationCenter& notifications);
  static void postUnreadMessage(platform::NotificationCenter& notifications, std::int32_t total);
};

}  // namespace data
