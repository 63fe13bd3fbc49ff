/*
 * Builds the transfer screen's rows from the stored members, preferring the directory's record for
 * each account, and keeps them in PersonExchangeSort order. The choice is held as an account
 * rather than an index, so re-sorting or rebuilding keeps it on the same person. chosenRow
 * resolves that account to a current index on every call, and confirm hands that row's user to
 * GroupOperations::transfer.
 */
#include "screens/groups/GroupTransfer.h"

#include <algorithm>

#include "data/ContactOrderRules.h"

namespace screens {

void GroupTransfer::rebuild(const std::vector<UserRef>& storedMembers, const Directory& directory) {
  rows_.clear();
  for (const auto& stored : storedMembers) {
    if (!stored) continue;
    // A member with no account, or one the directory lacks or holds as null, keeps its stored
    // record.
    auto known = stored->userAccount ? directory.find(*stored->userAccount) : directory.end();
    rows_.push_back(known != directory.end() && known->second ? known->second : stored);
  }
  sort();
  // The choice is dropped when its account is gone, or when it now matches only the own row.
  if (chosenAccount_ && !chosenRow()) chosenAccount_.reset();
}

void GroupTransfer::presenceChanged(const data::QZUser& user) {
  bool changed = false;
  for (const auto& row : rows_) {
    if (row->userAccount != user.userAccount) continue;
    // The record is changed in place, so a record shared with the directory changes there too.
    row->userOnlineStatus = user.userOnlineStatus;
    changed = true;
  }
  if (changed) sort();
}

void GroupTransfer::sort() {
  data::UserRefList people(rows_.begin(), rows_.end());
  data::PersonExchangeSort::sort(people);
  rows_.assign(people.begin(), people.end());
}

bool GroupTransfer::isOwnRow(std::size_t row) const {
  // Without an own user ID, no row counts as the own row.
  if (row >= rows_.size() || !me_ || !me_->userID) return false;
  return data::GroupOperations::idPart(*rows_[row]) == *me_->userID;
}

void GroupTransfer::tapRow(std::size_t row) {
  if (row >= rows_.size() || isOwnRow(row)) return;
  // Tapping the chosen row again clears the choice.
  if (chosenRow() == row) {
    chosenAccount_.reset();
    return;
  }
  // A member with no account is chosen as the empty string; chosenRow then matches the first row
  // with no account.
  chosenAccount_ = rows_[row]->userAccount.value_or(std::string());
}

std::optional<std::size_t> GroupTransfer::chosenRow() const {
  if (!chosenAccount_) return std::nullopt;
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (rows_[i]->userAccount.value_or(std::string()) == *chosenAccount_ && !isOwnRow(i)) return i;
  return std::nullopt;
}

bool GroupTransfer::confirm() {
  auto row = chosenRow();
  if (!row) return false;
  operations_.transfer(groupID_, groupName_, *rows_[*row]);
  return true;
}

}  // namespace screens
