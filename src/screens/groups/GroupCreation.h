#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GroupOperations.h"
#include "data/QZUser.h"

namespace screens {

// What the creation screen decides, without widgets: the name check, the
// members to add once the picker has answered, and the steps after the
// server's "CreatNewGroup" reply.
class GroupCreation {
 public:
  using UserRef = std::shared_ptr<data::QZUser>;

  // Name limit, in UTF-16 units.
  static constexpr std::size_t kMaxNameLength = 18;

  enum class NameCheck { Empty, TooLong, Accepted };

  // `preset`: the contact whose details opened the creation, or none.
  GroupCreation(data::GroupOperations operations, UserRef preset)
      : operations_(operations), preset_(std::move(preset)) {}

  const UserRef& presetUser() const { return preset_; }
  void setGroupName(std::string name) { groupName_ = std::move(name); }
  const std::string& groupName() const { return groupName_; }
  NameCheck checkName() const;

  // The picker's answer. With at least one pick: `selectedArray` becomes the
  // picks with the preset user last unless a pick has the preset user's
  // account, and the group is created with the name as typed ("NEV"). An
  // empty pick changes nothing. Returns whether a creation started.
  bool membersPicked(const std::vector<UserRef>& picked);
  const std::vector<UserRef>& selectedArray() const { return selected_; }
  bool isCreating() const { return creating_; }

  // A "CreatNewGroup" reply. Only the creation this screen has outstanding
  // continues: the group ID is kept and every selected member is added
  // ("AUIX", then "ADD"), in order. Returns whether it was this screen's.
  bool groupCreated(const std::string& groupID);
  const std::optional<std::string>& groupID() const { return groupID_; }
  // The new group's chat waits to be opened (until `chatOpened`).
  bool isChatWaiting() const { return chatWaiting_; }
  void chatOpened() { chatWaiting_ = false; }

 private:
  data::GroupOperations operations_;
  UserRef preset_;
  std::string groupName_;
  std::vector<UserRef> selected_;
  std::optional<std::string> groupID_;
  bool creating_ = false;
  bool chatWaiting_ = false;
};

}  // namespace screens
