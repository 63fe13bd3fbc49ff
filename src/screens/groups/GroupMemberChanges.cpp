#include "screens/groups/GroupMemberChanges.h"

#include "data/ConversationManager.h"
#include "data/GroupControlMessage.h"
#include "data/Message.h"
#include "data/UsersManager.h"

namespace screens::group_member_changes {

namespace {

std::string idPart(const data::QZUser& user) {
  const std::string id = user.userID.value_or("");
  return id.substr(0, id.find('_'));
}

}  // namespace

void addMembers(const std::string& groupID, const std::string& groupName, const People& people) {
  auto& directory = data::UsersManager::sharedManager();
  auto& conversations = data::ConversationManager::sharedManager();
  for (const auto& person : people) {
    if (!person) continue;
    directory.addGroupMemberWithAndWithGroupID(*person, groupID);
    conversations.sendGroupControlMessage(
        groupID, groupName,
        data::GroupControlMessage::addContent(person->userAccount.value_or(""), person->userName.value_or("")));
  }
}

void removeMembers(const std::string& groupID, const std::string& groupName, const People& members) {
  auto& directory = data::UsersManager::sharedManager();
  auto& conversations = data::ConversationManager::sharedManager();
  for (const auto& member : members) {
    if (!member) continue;
    conversations.sendGroupControlMessage(
        groupID, groupName,
        data::GroupControlMessage::deleteContent(idPart(*member), member->userAccount.value_or(""),
                                                 member->userName.value_or("")));
    directory.removeGroupMemberWithAndWithGroupID(*member, groupID);
  }
}

std::optional<std::string> affectedAccountOf(std::string_view content) {
  const auto kind = data::GroupControlMessage::kindOf(content);
  if (kind != data::GroupControlMessage::Kind::Add && kind != data::GroupControlMessage::Kind::Delete)
    return std::nullopt;
  const auto first = content.find(':');
  if (first == std::string_view::npos) return std::nullopt;
  std::string_view field = content.substr(first + 1);
  field = field.substr(0, field.find(':'));
  if (kind == data::GroupControlMessage::Kind::Delete) {
    if (const auto semicolon = field.find(';'); semicolon != std::string_view::npos) field = field.substr(semicolon + 1);
  }
  return std::string(field);
}

std::optional<std::string> groupOfRemoval(const platform::Notification& n) {
  if (const auto* id = platform::objectAs<std::string>(n)) return *id;
  if (const auto* message = platform::objectAs<std::shared_ptr<data::Message>>(n); message && *message)
    return data::GroupControlMessage::groupIDOf(**message);
  return std::nullopt;
}

}  // namespace screens::group_member_changes
