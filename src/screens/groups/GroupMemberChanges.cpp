/*
 * Finds the group a member-removal notice is about, trying a plain group ID first and then the
 * group of a carried message.
 */
#include "screens/groups/GroupMemberChanges.h"

#include "data/GroupControlMessage.h"
#include "data/Message.h"

namespace screens::group_member_changes {

std::optional<std::string> groupOfRemoval(const platform::Notification& n) {
  if (const auto* id = platform::objectAs<std::string>(n)) return *id;
  // A null message pointer is skipped, so the notice then gives nullopt.
  if (const auto* message = platform::objectAs<std::shared_ptr<data::Message>>(n); message && *message)
    return data::GroupControlMessage::groupIDOf(**message);
  return std::nullopt;
}

}  // namespace screens::group_member_changes
