#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/EnterpriseOrg.h"
#include "data/Message.h"
#include "data/QZUser.h"

namespace screens {

// What the group settings screen decides, without widgets: the owner test,
// the rows of the member and owner layouts, and the reactions to the
// directory's notifications and to control messages about the group. Every
// reaction needs the notification to name this screen's group.
class GroupSettings {
 public:
  enum class Row { SharedFiles, Members, AddMembers, DeleteMembers, Rename, Transfer, Dissolve };

  // What the screen does after a notification or a control message.
  struct Reaction {
    bool removeConversation = false;  // the group's conversation goes
    bool listGroups = false;          // "LGV"
    bool listMembers = false;         // "LIM" "4" <group ID>
    bool popToRoot = false;
    // The own membership ended: the group's screens close (its chat stays).
    bool closeGroupScreens = false;
    bool operator==(const Reaction&) const = default;
  };

  GroupSettings(const data::EnterpriseOrg& group, std::shared_ptr<const data::QZUser> me);

  const std::string& groupID() const { return groupID_; }
  // As the screen was opened with: a rename shows only when it opens again.
  const data::OptionalText& groupName() const { return groupName_; }
  const data::OptionalText& ownerID() const { return ownerID_; }
  bool isOwnerLayout() const;

  // Sections and rows of the current layout: member: [SharedFiles],
  // [Members]; owner: [SharedFiles], [Members, AddMembers, DeleteMembers,
  // Rename, Transfer], [Dissolve].
  const std::vector<std::vector<Row>>& sections() const { return sections_; }
  std::size_t rowCount() const;
  // The row titles' keys in `items` order.
  static const char* titleKey(Row row);
  static const char* iconName(Row row);

  // The group list arrived: a listed record of this group with another
  // owner changes the layout's owner. Returns whether the rows changed.
  bool groupListArrived(const std::vector<std::shared_ptr<data::EnterpriseOrg>>& groups);
  // "TransferGroup": group ID and the new owner's ID.
  bool transferArrived(const std::vector<std::string>& groupAndOwner);
  // "GroupDeleteGroup" with a group ID.
  Reaction groupDeleted(const std::string& groupID) const;
  // "GroupInformationChange" with a received control message.
  Reaction controlMessageArrived(const data::Message& message) const;

 private:
  void buildRows();

  std::string groupID_;
  data::OptionalText groupName_;
  data::OptionalText ownerID_;
  std::shared_ptr<const data::QZUser> me_;
  std::vector<std::vector<Row>> sections_;
};

}  // namespace screens
