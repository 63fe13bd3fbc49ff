/*
 * Builds and keeps one group's member list: load reads the stored members and swaps in directory
 * records, and later edits change that vector in place without reading the store.
 */
#include "screens/groups/GroupMemberList.h"

#include <algorithm>

#include "data/ContactOrderRules.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"

namespace screens {

GroupMemberList::GroupMemberList(data::QZDAO& store, data::UsersManager& directory, std::string groupID)
    : store_(store), directory_(directory), groupID_(std::move(groupID)) {}

void GroupMemberList::load() {
  People members;
  const auto& users = directory_.usersDict();
  // The store keys a group's members by the group ID with "_4" appended; null entries are dropped.
  for (const auto& stored : store_.userWithParentID(groupID_ + "_4")) {
    if (!stored) continue;
    const auto found = users.find(stored->userAccount.value_or(""));
    // A member without an account is looked up as the empty string; the stored record stays when
    // the directory lacks the account or holds a null for it.
    members.push_back(found != users.end() && found->second ? found->second : stored);
  }
  data::PersonExchangeSort::sort(members);
  members_ = std::move(members);
}

bool GroupMemberList::applyPresence(const data::QZUser& user) {
  bool changed = false;
  for (const auto& member : members_) {
    // Every member with that account is updated, not just the first; the optionals compare
    // directly, so two missing accounts also match.
    if (member->userAccount != user.userAccount) continue;
    member->userOnlineStatus = user.userOnlineStatus;
    changed = true;
  }
  // Sorting only on a change leaves the order alone for presence notices about people outside the
  // group.
  if (changed) data::PersonExchangeSort::sort(members_);
  return changed;
}

void GroupMemberList::remove(const People& people) {
  std::erase_if(members_, [&](const auto& member) {
    return std::any_of(people.begin(), people.end(),
                       [&](const auto& gone) { return gone && gone->userAccount == member->userAccount; });
  });
}

std::optional<int> GroupMemberList::rowOf(const std::string& account) const {
  for (std::size_t i = 0; i < members_.size(); ++i)
    if (members_[i]->userAccount.value_or("") == account) return static_cast<int>(i);
  return std::nullopt;
}

}  // namespace screens
