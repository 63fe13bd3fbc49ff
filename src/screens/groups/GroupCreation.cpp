/*
 * Holds the creation screen's decisions without any widgets. Picks are deduplicated by account and
 * merged with the preset contact, waiting when IDs are missing. The creation request carries its
 * own creation ID, so groupCreated and creationFailed react only to this creation. The flags
 * creating_ and waiting_ shut out new picks until the current step ends. Once the group exists,
 * the selection is added and the chat is marked as waiting.
 */
#include "screens/groups/GroupCreation.h"

#include <algorithm>

#include "core/TextExtensions.h"
#include "core/Utf16.h"
#include "data/AccountKey.h"

namespace screens {

GroupCreation::GroupCreation(data::GroupOperations operations, UserRef preset)
    : operations_(operations), preset_(std::move(preset)), creationID_(core::uuidString()) {}

GroupCreation::NameCheck GroupCreation::checkName() const {
  // Length is counted in UTF-16 units, so a character outside the BMP counts twice: nine such
  // emoji make 18 and pass, ten make 20 and fail.
  const std::size_t length = core::utf8ToUtf16(groupName_).size();
  if (length == 0) return NameCheck::Empty;
  if (length > kMaxNameLength) return NameCheck::TooLong;
  return NameCheck::Accepted;
}

bool GroupCreation::hasUserID(const data::QZUser& user) {
  return !data::GroupOperations::idPart(user).empty();
}

GroupCreation::PickOutcome GroupCreation::membersPicked(const std::vector<UserRef>& picked) {
  // Stops a second picker answer from restarting a creation that is waiting or already sent.
  if (creating_ || waiting_) return PickOutcome::Nothing;
  std::vector<UserRef> members;
  auto isSelected = [&members](const data::QZUser& user) {
    return std::any_of(members.begin(), members.end(),
                       [&](const UserRef& m) { return data::sameDirectoryAccount(m->userAccount, user.userAccount); });
  };
  for (const auto& user : picked)
    if (user && user->userAccount && !user->userAccount->empty() && !isSelected(*user)) members.push_back(user);
  if (members.empty()) return PickOutcome::Nothing;
  // By account: two people may share a display name.
  if (preset_ && preset_->userAccount && !preset_->userAccount->empty() && !isSelected(*preset_))
    members.push_back(preset_);
  selected_ = std::move(members);
  // With even one member lacking an ID, nothing is sent; detailsArrived or giveUpWaiting carries
  // on.
  if (!accountsWithoutID().empty()) {
    waiting_ = true;
    return PickOutcome::WaitingForIDs;
  }
  return startCreating() ? PickOutcome::Creating : PickOutcome::Nothing;
}

std::vector<std::string> GroupCreation::accountsWithoutID() const {
  std::vector<std::string> accounts;
  for (const auto& user : selected_)
    if (!hasUserID(*user)) accounts.push_back(user->userAccount.value_or(""));
  return accounts;
}

bool GroupCreation::detailsArrived(const data::QZUser& details) {
  if (!waiting_ || !hasUserID(details)) return false;
  for (auto& user : selected_) {
    // A search's pick names "x@domain" where the details name "x".
    if (hasUserID(*user) || !data::sameDirectoryAccount(user->userAccount, details.userAccount)) continue;
    // The picked record may be the search overlay's own: a copy takes the ID.
    auto withID = std::make_shared<data::QZUser>(*user);
    withID->userID = details.userID;
    if (details.userName && !details.userName->empty() && (!withID->userName || withID->userName->empty()))
      withID->userName = details.userName;
    // Only the pointer in selected_ changes; the record the picker handed in keeps its own fields.
    user = withID;
  }
  // Returns false while any member is still missing an ID; only the reply that fills the last one
  // starts the creation.
  if (!accountsWithoutID().empty()) return false;
  waiting_ = false;
  return startCreating();
}

GroupCreation::GiveUp GroupCreation::giveUpWaiting() {
  GiveUp result;
  if (!waiting_) return result;
  waiting_ = false;
  std::vector<UserRef> leftOut;
  // Removes members without an ID and collects them in the order they were picked, for the notice.
  std::erase_if(selected_, [&leftOut](const UserRef& user) {
    if (hasUserID(*user)) return false;
    leftOut.push_back(user);
    return true;
  });
  result.leftOutNames = data::GroupOperations::namesOf(leftOut);
  // The preset person alone is no pick.
  const bool anyPick =
      std::any_of(selected_.begin(), selected_.end(), [this](const UserRef& user) { return user != preset_; });
  // Example: the pick B has no ID and the preset P has one; B is left out, only P remains, and the
  // selection is cleared without creating.
  if (anyPick) result.creating = startCreating();
  else selected_.clear();
  return result;
}

bool GroupCreation::startCreating() {
  // An empty selection never sends a request and never sets creating_.
  if (selected_.empty()) return false;
  creating_ = true;
  operations_.create(groupName_, creationID_);
  return true;
}

bool GroupCreation::groupCreated(const std::string& groupID, const data::OptionalText& creation) {
  // A reply with another creation ID, or one arriving when nothing is being created, changes
  // nothing.
  if (!creating_ || creation != creationID_) return false;
  creating_ = false;
  groupID_ = groupID;
  // Members are added in selection order, so the preset contact, when added by membersPicked, goes
  // last.
  operations_.addMembers(groupID, groupName_, selected_);
  chatWaiting_ = true;
  return true;
}

bool GroupCreation::creationFailed(const data::OptionalText& creation) {
  if (!creating_ || creation != creationID_) return false;
  // Once creating_ is cleared, a late success reply for this creation ID fails the check in
  // groupCreated and adds nobody.
  creating_ = false;
  return true;
}

}  // namespace screens
