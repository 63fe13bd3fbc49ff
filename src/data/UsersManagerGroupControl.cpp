// The directory manager's side of received group-control messages: a claim
// is acted on only once the server confirms it, by the group's member list
// or the group list asked for now.
#include <algorithm>

#include "core/TextExtensions.h"
#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"
#include "platform/Logger.h"

namespace data {

namespace {
using Kind = GroupControlMessage::Kind;
}  // namespace

void UsersManager::askForMembers(const std::string& groupID, std::function<void(const UserList*)> answered) {
  const std::string listID = typedId(groupID, ItemTypeView);
  auto& waiting = listQuestions_[listID];
  waiting.push_back(std::move(answered));
  // One request per group, however many messages wait for it.
  if (waiting.size() == 1) prepareToGetUserListAndType(groupID, ItemTypeView);
}

void UsersManager::askForGroupList(std::function<void(bool listed)> answered) {
  groupListQuestions_.push_back(std::move(answered));
  if (groupListAsked_) return;
  groupListAsked_ = true;
  prepareToGetGroupList();
}

void UsersManager::answerListQuestions(const std::string& listID, const UserList* members) {
  auto questions = listQuestions_.extract(listID);
  if (questions.empty()) return;
  for (auto& answered : questions.mapped()) answered(members);
}

void UsersManager::answerGroupListQuestions(bool listed) {
  groupListAsked_ = false;
  auto questions = std::move(groupListQuestions_);
  groupListQuestions_.clear();
  for (auto& answered : questions) answered(listed);
}

void UsersManager::listRefused() {
  if (requestedLists_.empty()) return;
  const std::string listID = requestedLists_.front();
  requestedLists_.pop_front();
  pendingLists_.erase(listID);
  answerListQuestions(listID, nullptr);
}

bool UsersManager::listedMember(const UserList& members, const std::string& groupID,
                                const std::string& account) const {
  // The owner counts too, by the group list held.
  return inMemberList(members, account) || isGroupOwner(groupID, account);
}

bool UsersManager::inMemberList(const UserList& members, const std::string& account) {
  return std::any_of(members.begin(), members.end(),
                     [&](const UserRef& user) { return user && sameAccount(user->userAccount, account); });
}

void UsersManager::forgetMember(const std::string& groupID, const std::string& account) {
  const std::string listID = typedId(groupID, ItemTypeView);
  if (auto held = groupUsersDict_.find(listID); held != groupUsersDict_.end())
    std::erase_if(held->second, [&](const UserRef& user) { return user && sameAccount(user->userAccount, account); });
  store_.removeUserFromEnterpriseOrg(accountKey(account), listID);
}

void UsersManager::confirmGroupControl(const GroupControlClaim& claim, std::function<void(bool confirmed)> decided) {
  if (!decided || claim.groupID.empty() || claim.sender.empty()) return;
  const std::string groupID = claim.groupID;
  const std::string sender = claim.sender;
  if (claim.kind == Kind::Delete) {
    const std::string removed = claim.affectedAccount.value_or("");
    if (removed.empty()) return decided(false);
    const bool ownRemoval = sameAccount(myUser_.myUserInfo()->userAccount, removed);
    // The member list the server gives now decides.
    askForMembers(groupID, [this, groupID, sender, removed, ownRemoval, decided](const UserList* members) {
      bool confirmed = false;
      if (!members) {
        // Only a member may list a group: refused, the own removal stands.
        confirmed = ownRemoval;
      } else {
        confirmed = !inMemberList(*members, removed) && listedMember(*members, groupID, sender);
      }
      if (!confirmed) LOG_WARN("a removal from group " << groupID << " the server does not confirm ignored");
      if (confirmed) forgetMember(groupID, removed);
      decided(confirmed);
    });
    return;
  }
  if (claim.kind != Kind::Add && claim.kind != Kind::Rename) return decided(false);

  // The sender first: known, or asked about once.
  auto afterSender = [this, claim, decided](bool member) {
    if (!member) {
      LOG_WARN("group-control message from outside group " << claim.groupID << " ignored");
      return decided(false);
    }
    if (claim.kind == Kind::Add) return decided(true);
    const std::string newName = core::blanksFromEscapes(claim.newName.value_or(""));
    if (newName.empty()) return decided(false);
    askForGroupList([this, groupID = claim.groupID, newName, decided](bool listed) {
      bool confirmed = false;
      if (listed)
        for (const auto& group : *groupArray_)
          if (group && group->orgID == groupID && group->orgName == newName) confirmed = true;
      if (!confirmed) LOG_WARN("a new name of group " << groupID << " the server does not confirm ignored");
      decided(confirmed);
    });
  };
  if (groupMembership(groupID, sender).value_or(false)) return afterSender(true);
  askForMembers(groupID, [this, groupID, sender, afterSender](const UserList* members) {
    afterSender(members && listedMember(*members, groupID, sender));
  });
}

}  // namespace data
