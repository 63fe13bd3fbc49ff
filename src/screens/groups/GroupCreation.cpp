#include "screens/groups/GroupCreation.h"

#include <algorithm>

#include "core/Utf16.h"

namespace screens {

GroupCreation::NameCheck GroupCreation::checkName() const {
  const std::size_t length = core::utf8ToUtf16(groupName_).size();
  if (length == 0) return NameCheck::Empty;
  if (length > kMaxNameLength) return NameCheck::TooLong;
  return NameCheck::Accepted;
}

bool GroupCreation::membersPicked(const std::vector<UserRef>& picked) {
  std::vector<UserRef> members;
  for (const auto& user : picked)
    if (user) members.push_back(user);
  if (members.empty()) return false;
  // By account: two people may share a display name.
  if (preset_ && std::none_of(members.begin(), members.end(),
                              [&](const UserRef& u) { return u->userAccount == preset_->userAccount; }))
    members.push_back(preset_);
  selected_ = std::move(members);
  creating_ = true;
  operations_.create(groupName_);
  return true;
}

bool GroupCreation::groupCreated(const std::string& groupID) {
  if (!creating_) return false;
  creating_ = false;
  groupID_ = groupID;
  operations_.addMembers(groupID, groupName_, selected_);
  chatWaiting_ = true;
  return true;
}

}  // namespace screens
