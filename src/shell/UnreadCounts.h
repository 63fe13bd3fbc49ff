#pragma once
#include <cstdint>
#include <string>

#include "data/QZDAO.h"

namespace shell {

// Sum of the unread messages over the stored conversations.
std::int32_t unreadMessageCount(const data::RecordList<data::Conversation>& conversations);
// Unread announcements: one for each unread, minus one for each without a
// subject (the conversation list counts them the same way).
std::int32_t unreadAnnouncementCount(const data::RecordList<data::Announcement>& announcements);
// The badge text of a total; a total below zero shows as "0" (a count never
// goes negative on screen, whatever the stored rows say).
std::string badgeText(std::int64_t total);

}  // namespace shell
