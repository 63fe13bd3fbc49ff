#include "data/UnreadRecount.h"

#include <algorithm>
#include <limits>

#include "core/NotificationNames.h"
#include "data/ConversationManager.h"

namespace data {

namespace {
std::int32_t clampedTo32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

std::int32_t UnreadRecount::unreadMessageCount(const std::vector<std::shared_ptr<Conversation>>& conversations) {
  std::int64_t sum = 0;
  for (const auto& c : conversations)
    if (c) sum += c->unreadMsgCount;
  return clampedTo32(sum);
}

std::int32_t UnreadRecount::unreadMessageCount(const std::vector<std::int32_t>& counts) {
  std::int64_t sum = 0;
  for (const std::int32_t count : counts) sum += count;
  return clampedTo32(sum);
}

std::int32_t UnreadRecount::unreadMessageCount(
    const std::map<std::string, std::shared_ptr<Conversation>>& conversations) {
  std::int64_t sum = 0;
  for (const auto& [id, c] : conversations)
    if (c) sum += c->unreadMsgCount;
  return clampedTo32(sum);
}

std::int32_t UnreadRecount::unreadOfAnnouncement(const std::vector<std::shared_ptr<Announcement>>& stored) {
  std::int64_t count = 0;
  for (const auto& ann : stored)
    if (ann && !ann->isRead) ++count;
  return clampedTo32(count);
}

std::int32_t UnreadRecount::total(std::int64_t messages, std::int64_t announcements) {
  return clampedTo32(std::max<std::int64_t>(0, messages + announcements));
}

std::int32_t UnreadRecount::total(const std::vector<std::shared_ptr<Conversation>>& conversations,
                                  const std::vector<std::shared_ptr<Announcement>>& announcements) {
  return total(unreadMessageCount(conversations), unreadOfAnnouncement(announcements));
}

std::int32_t UnreadRecount::isExistenceUnreadMessage(const ConversationManager& manager,
                                                     const std::vector<std::shared_ptr<Announcement>>& stored,
                                                     platform::NotificationCenter& notifications) {
  const std::int32_t sum = total(unreadMessageCount(manager.conversationDict()), unreadOfAnnouncement(stored));
  postUnreadMessage(notifications, sum);
  return sum;
}

void UnreadRecount::postUnreadMessage(platform::NotificationCenter& notifications, std::int32_t total) {
  notifications.post(core::notifications::kUNREADMESSAGE, std::any(std::to_string(total)));
}

}  // namespace data
