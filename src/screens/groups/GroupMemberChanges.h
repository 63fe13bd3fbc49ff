#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/QZUser.h"
#include "platform/NotificationCenter.h"

// The member screens' changes to a group and what they read back: each
// change's command to the server and the control message that tells the
// members, in the order the members' own clients expect.
namespace screens::group_member_changes {

using People = std::vector<std::shared_ptr<data::QZUser>>;

// Per person, in order: "AUIX", then "ADD:<account>:<name>".
void addMembers(const std::string& groupID, const std::string& groupName, const People& people);
// Per member, in order: "DEL:<ID part>;<account>:<name>", then "REMX".
void removeMembers(const std::string& groupID, const std::string& groupName, const People& members);
// The account a received "ADD" or "DEL" content names.
std::optional<std::string> affectedAccountOf(std::string_view content);
// The group a "DeleteGroupMember" notice is about: the group ID of a
// "REMX" reply, or the group of a received "DEL" message.
std::optional<std::string> groupOfRemoval(const platform::Notification& n);

}  // namespace screens::group_member_changes
