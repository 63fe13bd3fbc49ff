/*
 * Holds the settings screen's state for one group: its ID, the name it was opened with, the owner
 * ID and a sectioned row list that buildRows derives from whether the signed-in user owns the
 * group. Group-list and transfer notices update the owner ID and rebuild the rows, returning
 * whether anything changed so the screen knows to reload. Deletions and control messages only
 * return a Reaction value, and the screen carries it out. Each handler first checks that the event
 * names this group's ID.
 */
#include "screens/groups/GroupSettings.h"

#include "core/UserTexts.h"
#include "data/GroupControlMessage.h"
#include "data/GroupOperations.h"

namespace screens {

namespace texts = core::texts;
using data::GroupControlMessage;

// A record without an orgID leaves groupID_ as an empty string.
GroupSettings::GroupSettings(const data::EnterpriseOrg& group, std::shared_ptr<const data::QZUser> me)
    : groupID_(group.orgID.value_or(std::string())),
      groupName_(group.orgName),
      ownerID_(group.ownerID),
      me_(std::move(me)) {
  // The rows are built here, so sections() already holds a layout once the constructor returns.
  buildRows();
}

// With no signed-in user (null me_), the member layout is used.
bool GroupSettings::isOwnerLayout() const { return me_ && data::GroupOperations::ownsGroup(ownerID_, *me_); }

void GroupSettings::buildRows() {
  // The owner layout has three sections and seven rows; the member layout has two sections and two
  // rows.
  if (isOwnerLayout())
    sections_ = {{Row::SharedFiles}, {Row::Members, Row::AddMembers, Row::DeleteMembers, Row::Rename, Row::Transfer},
                 {Row::Dissolve}};
  else
    sections_ = {{Row::SharedFiles}, {Row::Members}};
}

// The rows of all sections are summed: 1 + 5 + 1 = 7 for an owner, 1 + 1 = 2 for a member.
std::size_t GroupSettings::rowCount() const {
  std::size_t count = 0;
  for (const auto& section : sections_) count += section.size();
  return count;
}

const char* GroupSettings::titleKey(Row row) {
  switch (row) {
    case Row::SharedFiles: return texts::kCheckGroupShareFiles;
    case Row::Members: return texts::kCheckGroupMembers;
    case Row::AddMembers: return texts::kAddGroupMembers;
    case Row::DeleteMembers: return texts::kDeleteGroupMembers;
    case Row::Rename: return texts::kRenameGroup;
    case Row::Transfer: return texts::kTransferGroup;
    case Row::Dissolve: return texts::kDissolutionGroup;
  }
  // Reached only for a value outside the enumerators, which gets an empty key.
  return "";
}

const char* GroupSettings::iconName(Row row) {
  switch (row) {
    case Row::SharedFiles: return "Group_documents";
    case Row::Members: return "Group_CheckMember";
    case Row::AddMembers: return "Group_AddMember";
    case Row::DeleteMembers: return "Group_DeleteMember";
    case Row::Rename: return "Group_Rename";
    case Row::Transfer: return "Group_transfer";
    case Row::Dissolve: return "Group_Delete";
  }
  return "";
}

bool GroupSettings::groupListArrived(const std::vector<std::shared_ptr<data::EnterpriseOrg>>& groups) {
  bool changed = false;
  for (const auto& group : groups) {
    // Null entries, other groups and records whose owner already matches are skipped, so an
    // unchanged list returns false and rebuilds nothing. If several records of this group differ,
    // the last one sets the owner.
    if (!group || group->orgID != groupID_ || group->ownerID == ownerID_) continue;
    ownerID_ = group->ownerID;
    changed = true;
  }
  // A group the list no longer holds keeps the owner last known.
  if (changed) buildRows();
  return changed;
}

bool GroupSettings::transferArrived(const std::vector<std::string>& groupAndOwner) {
  // At least two entries are needed and any extra ones are ignored. The rows are rebuilt and true
  // is returned even when the new owner equals the old one.
  if (groupAndOwner.size() < 2 || groupAndOwner[0] != groupID_) return false;
  ownerID_ = groupAndOwner[1];
  buildRows();
  return true;
}

GroupSettings::Reaction GroupSettings::groupDeleted(const std::string& groupID) const {
  // Another group's ID gives a default Reaction with every flag false.
  if (groupID != groupID_) return {};
  return {.removeConversation = true, .listGroups = true, .popToRoot = true};
}

GroupSettings::Reaction GroupSettings::controlMessageArrived(const data::Message& message) const {
  const std::string content = message.content.value_or(std::string());
  // Empty content or another group's ID gives no reaction.
  if (content.empty() || GroupControlMessage::groupIDOf(message) != groupID_) return {};
  Reaction reaction;
  switch (GroupControlMessage::kindOf(content)) {
    case GroupControlMessage::Kind::Delete:
      // A removal naming the own account ends the membership, so the group's screens close. A
      // removal of anyone else only asks for the member list again. With no signed-in user, the
      // removal counts as someone else's.
      if (me_ && data::GroupOperations::namesOwnAccount(content, *me_))
        reaction.closeGroupScreens = true;
      else
        reaction.listMembers = true;
      break;
    // Dissolving both refreshes the members and closes the group's screens.
    case GroupControlMessage::Kind::Dissolve:
      reaction.listMembers = true;
      reaction.closeGroupScreens = true;
      break;
    // Every other kind of control message gives no reaction.
    default:
      break;
  }
  return reaction;
}

}  // namespace screens
