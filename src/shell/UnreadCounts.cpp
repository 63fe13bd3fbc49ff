#include "shell/UnreadCounts.h"

#include <algorithm>

namespace shell {

std::int32_t unreadMessageCount(const data::RecordList<data::Conversation>& conversations) {
  std::int64_t sum = 0;
  for (const auto& c : conversations)
    if (c) sum += c->unreadMsgCount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
}

std::int32_t unreadAnnouncementCount(const data::RecordList<data::Announcement>& announcements) {
  std::int32_t count = 0;
  for (const auto& a : announcements) {
    if (!a) continue;
    if (!a->isRead) ++count;
    if (!a->subject) --count;
  }
  return count;
}

std::string badgeText(std::int64_t total) { return std::to_string(std::max<std::int64_t>(total, 0)); }

}  // namespace shell
