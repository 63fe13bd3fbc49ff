/*
 * Turns each group-screen action into directory-manager commands and group-control messages, sent
 * through `sendControl`. Adding and transferring send the command first, while removing and
 * dissolving send the control message first. Null members are skipped without notice. `addMembers`
 * returns the members it could not add, so the screen can name them with `namesOf`. The static
 * helpers read users and received contents without touching the managers.
 */
#include "data/GroupOperations.h"

#include "core/RequestFields.h"
#include "data/AccountKey.h"
#include "data/ConversationManager.h"
#include "data/DirectoryCodes.h"
#include "data/GroupControlMessage.h"
#include "data/UsersManager.h"
#include "platform/Logger.h"

namespace data {

namespace {
// Absent text reads as empty, so the checks and contents below treat absent and empty alike.
std::string text(const OptionalText& value) { return value.value_or(std::string()); }
}  // namespace

GroupOperations GroupOperations::shared() {
  return GroupOperations(UsersManager::sharedManager(), ConversationManager::sharedManager());
}

void GroupOperations::listGroups() { directory_.prepareToGetGroupList(); }

void GroupOperations::listMembers(const std::string& groupID) {
  directory_.prepareToGetUserListAndType(groupID, ItemTypeView);
}

void GroupOperations::create(const std::string& groupName, OptionalText creation) {
  directory_.creatNewGroupWith(groupName, std::move(creation));
}

std::vector<GroupOperations::UserRef> GroupOperations::addMembers(const std::string& groupID,
                                                                  const OptionalText& groupName,
                                                                  const std::vector<UserRef>& members) {
  std::vector<UserRef> leftOut;
  for (const auto& member : members) {
    if (!member) continue;
    // Checked before any call, so nothing at all goes out for such a member.
    if (idPart(*member).empty() || text(member->userAccount).empty()) {
      LOG_WARN("a member without a user ID or an account is not added to group " << groupID);
      leftOut.push_back(member);
      continue;
    }
    directory_.addGroupMemberWithAndWithGroupID(*member, groupID);
    // A member without a name still gets a content: account "bob" gives "ADD:bob:".
    sendControl(groupID, groupName, GroupControlMessage::addContent(text(member->userAccount), text(member->userName)));
  }
  return leftOut;
}

std::string GroupOperations::namesOf(const std::vector<UserRef>& people) {
  std::string names;
  for (const auto& person : people) {
    if (!person) continue;
    // People named "Ann", one with only account "bob", and one with neither give "Ann, bob".
    const std::string name = text(person->userName).empty() ? text(person->userAccount) : text(person->userName);
    if (name.empty()) continue;
    if (!names.empty()) names += ", ";
    names += name;
  }
  return names;
}

void GroupOperations::removeMembers(const std::string& groupID, const OptionalText& groupName,
                                    const std::vector<UserRef>& members) {
  for (const auto& member : members) {
    if (!member) continue;
    // Each member's control message is queued before its removal command.
    sendControl(groupID, groupName,
                GroupControlMessage::deleteContent(idPart(*member), text(member->userAccount), text(member->userName)));
    directory_.removeGroupMemberWithAndWithGroupID(*member, groupID);
  }
}

void GroupOperations::transfer(const std::string& groupID, const OptionalText& groupName, const QZUser& newOwner) {
  directory_.TransferGroupWithWithAndWithGroupID(newOwner, groupID);
  sendControl(groupID, groupName,
              GroupControlMessage::transferContent(idPart(newOwner), text(newOwner.userAccount), text(newOwner.userName)));
}

void GroupOperations::dissolve(const std::string& groupID, const OptionalText& groupName) {
  // The control message is queued before the command that deletes the group.
  sendControl(groupID, groupName, GroupControlMessage::dissolveContent());
  directory_.deleteGroupWithGroupID(groupID);
}

std::string GroupOperations::idPart(const QZUser& user) { return core::wireUserID(user.userID); }

bool GroupOperations::ownsGroup(const OptionalText& ownerID, const QZUser& me) {
  // Both IDs must be present, so a user without an ID owns no group.
  return ownerID && me.userID && *ownerID == *me.userID;
}

bool GroupOperations::namesOwnAccount(const std::string& content, const QZUser& me) {
  // Absent for contents other than "ADD" and "DEL"; what an absent account compares as is left to
  // `sameAccount`.
  auto account = GroupControlMessage::affectedAccountOf(content);
  return sameAccount(account, me.userAccount);
}

void GroupOperations::sendControl(const std::string& groupID, const OptionalText& groupName,
                                  const std::string& content) {
  conversations_.sendGroupControlMessage(groupID, groupName, content);
}

}  // namespace data
