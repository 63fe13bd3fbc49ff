#pragma once
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/GroupOperations.h"
#include "data/QZUser.h"

namespace screens {

// What the transfer screen decides, without widgets: the member rows in
// `PersonExchangeSort` order, the one chosen member (kept by account, so
// a re-order never moves the choice to someone else), and the transfer.
class GroupTransfer {
 public:
  using UserRef = std::shared_ptr<data::QZUser>;
  using Directory = std::unordered_map<std::string, UserRef>;

  GroupTransfer(data::GroupOperations operations, std::string groupID, data::OptionalText groupName,
                std::shared_ptr<const data::QZUser> me)
      : operations_(operations), groupID_(std::move(groupID)), groupName_(std::move(groupName)), me_(std::move(me)) {}

  const std::string& groupID() const { return groupID_; }
  // The typed parent ID the store keeps the members under.
  std::string membersListID() const { return groupID_ + "_4"; }

  // The rows from the stored members, each replaced by the directory's
  // record of its account (kept as stored when the directory has none). A
  // chosen member who is no longer listed is no longer chosen.
  void rebuild(const std::vector<UserRef>& storedMembers, const Directory& directory);
  const std::vector<UserRef>& rows() const { return rows_; }
  // A presence notice: rows of that account take its code; re-ordered.
  void presenceChanged(const data::QZUser& user);

  // The own row: its ID part equals the own user ID. It cannot be chosen.
  bool isOwnRow(std::size_t row) const;
  // A tap on a row's check box: the chosen row clears the choice, another
  // row becomes the choice; the own row and rows out of range do nothing.
  void tapRow(std::size_t row);
  std::optional<std::size_t> chosenRow() const;
  bool canConfirm() const { return chosenRow().has_value(); }
  // "UGO", then "TRA", for the chosen member. Returns whether it was sent.
  bool confirm();

 private:
  void sort();

  data::GroupOperations operations_;
  std::string groupID_;
  data::OptionalText groupName_;
  std::shared_ptr<const data::QZUser> me_;
  std::vector<UserRef> rows_;
  std::optional<std::string> chosenAccount_;
};

}  // namespace screens
