#include "data/UnreadRecount.h"

#include <string>

#include "core/NotificationNames.h"
#include "data/ConversationManager.h"

namespace data {

std::int32_t UnreadRecount::unreadOfAnnouncement(const std::vector<std::shared_ptr<Announcement>>& stored) {
  std::int32_t count = 0;
  for (const auto& ann : stored) {
    if (!ann) continue;
    if (!ann->isRead) ++count;
    if (!ann->subject) --count;
  }
  return count;
}

std::int32_t UnreadRecount::isExistenceUnreadMessage(const ConversationManager& manager,
                                                     const std::vector<std::shared_ptr<Announcement>>& stored,
                                                     platform::NotificationCenter& notifications) {
  std::int32_t total = manager.unreadMessageCount() + unreadOfAnnouncement(stored);
  postUnreadMessage(notifications, total);
  return total;
}

std::int32_t UnreadRecount::isExistenceUnreadConversationMessage(const ConversationManager& manager,
                                                                 platform::NotificationCenter& notifications) {
  std::int32_t total = manager.unreadMessageCount();
  postUnreadMessage(notifications, total);
  return total;
}

void UnreadRecount::postUnreadMessage(platform::NotificationCenter& notifications, std::int32_t total) {
  notifications.post(core::notifications::kUNREADMESSAGE, std::any(std::to_string(total)));
}

}  // namespace data
