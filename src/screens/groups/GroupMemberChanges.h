#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/QZUser.h"
#include "platform/NotificationCenter.h"

// What the member screens read back of their changes to a group (the
// changes themselves go through data::GroupOperations).
namespace screens::group_member_changes {

using People = std::vector<std::shared_ptr<data::QZUser>>;

// The group a "DeleteGroupMember" notice is about: the group ID of a
// "REMX" reply, or the group of a received "DEL" message.
std::optional<std::string> groupOfRemoval(const platform::Notification& n);

}  // namespace screens::group_member_changes
