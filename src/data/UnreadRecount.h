#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "data/Announcement.h"
#include "platform/NotificationCenter.h"

namespace data {

class ConversationManager;

// The unread totals that the conversation list and the contacts screen
// recount and announce with "UNREADMESSAGE" (its object the total as decimal text).
class UnreadRecount {
 public:
  // Over the stored announcements: one for each unread, minus one for each without subject.
  static std::int32_t unreadOfAnnouncement(const std::vector<std::shared_ptr<Announcement>>& stored);
  // The conversation list's total: the conversations' unread messages plus
  // the unread announcements; posted and returned.
  static std::int32_t isExistenceUnreadMessage(const ConversationManager& manager,
                                               const std::vector<std::shared_ptr<Announcement>>& stored,
                                               platform::NotificationCenter& notifications);
  // The contacts screen's total: the conversations' unread messages only.
  static std::int32_t isExistenceUnreadConversationMessage(const ConversationManager& manager,
                                                           platform::NotificationCenter& notifications);
  static void postUnreadMessage(platform::NotificationCenter& notifications, std::int32_t total);
};

}  // namespace data
