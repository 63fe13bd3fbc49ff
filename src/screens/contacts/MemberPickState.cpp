/*
 * Decides, without widgets, who the member picker may tick and what it hands on. The constructor
 * turns the caller's unpickable and preset accounts into directory keys and reads the group's
 * stored members. isUnpickable tests a person against those lists, the own account and an empty
 * account. toggle and confirm hold the shared picks to that rule, and the static helpers turn
 * search results into directory records with bare accounts.
 */
#include "screens/contacts/MemberPickState.h"

#include <algorithm>

#include "data/AccountKey.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"

namespace screens {

namespace {

// A search record names the person as account@domain; the directory and
// the group's members by the account alone.
std::string accountKey(const data::QZUser& person) {
  // A record without an account is keyed from an empty string.
  return data::directoryKey(person.userAccount.value_or(""));
}

// Keeps the text before the first '@': "ann@corp" gives "ann"; without '@', find yields npos and
// the whole string is kept.
std::string bareAccount(const std::string& address) { return address.substr(0, address.find('@')); }

bool holds(const std::vector<std::string>& accounts, const std::string& account) {
  return std::find(accounts.begin(), accounts.end(), account) != accounts.end();
}

}  // namespace

MemberPickState::MemberPickState(Sources sources, const MemberPickRequest& request)
    : s_(sources), groupID_(request.groupID) {
  // Empty entries are skipped, and each kept entry goes through directoryKey so it compares equal
  // to accountKey's results.
  for (const std::string& account : request.unpickableAccounts)
    if (!account.empty()) fixedUnpickable_.push_back(data::directoryKey(account));
  if (!request.presetAccount.empty()) fixedUnpickable_.push_back(data::directoryKey(request.presetAccount));
  readGroupMembers();
}

void MemberPickState::readGroupMembers() {
  members_.clear();
  if (groupID_.empty()) return;
  // Members are the records stored under the group ID with "_4" appended; null records are
  // skipped.
  for (const auto& member : s_.store.userWithParentID(groupID_ + "_4"))
    if (member) members_.push_back(accountKey(*member));
}

bool MemberPickState::isUnpickable(const data::QZUser& person) const {
  const std::string account = accountKey(person);
  // A record without an account is nobody to add.
  if (account.empty()) return true;
  const auto& me = s_.myUser.myUserInfo();
  // Without own user info, this test is skipped.
  if (me && account == accountKey(*me)) return true;
  return holds(fixedUnpickable_, account) || holds(members_, account);
}

bool MemberPickState::isPicked(const data::QZUser& person) const { return picks_->contains(person); }

bool MemberPickState::toggle(const std::shared_ptr<data::QZUser>& person) {
  if (!person) return false;
  // Unticking comes before the unpickable test, so a pick that has since become unpickable can
  // still be removed.
  if (picks_->contains(*person)) {
    picks_->remove(*person);
    return false;
  }
  if (isUnpickable(*person)) return false;
  picks_->add(person);
  return true;
}

MemberPickState::People MemberPickState::confirm() {
  readGroupMembers();
  // Rereading first lets members stored during the pick drop out of the picks.
  picks_->removeIf([this](const data::QZUser& p) { return isUnpickable(p); });
  return picks_->people();
}

MemberPickState::People MemberPickState::admissible(const People& people) const {
  People out;
  std::vector<std::string> seen;
  for (const auto& person : people) {
    if (!person || isUnpickable(*person)) continue;
    const std::string account = accountKey(*person);
    // Of records with the same account key, the first is kept: for A, A2 (same account) and B, the
    // result is A, B.
    if (holds(seen, account)) continue;
    seen.push_back(account);
    out.push_back(person);
  }
  return out;
}

MemberPickState::People MemberPickState::asDirectoryPeople(
    const People& found, const std::unordered_map<std::string, std::shared_ptr<data::QZUser>>& directory) {
  People people;
  for (const auto& person : found) {
    if (!person || !person->userAccount) continue;
    std::shared_ptr<data::QZUser> record = person;
    // A directory entry whose record is null leaves the search record in place.
    if (auto it = directory.find(data::directoryKey(*person->userAccount)); it != directory.end() && it->second)
      record = it->second;
    // What goes on names the account as the record spells it, without a
    // domain (a search result the directory keeps may still carry one).
    const std::string& account = record->userAccount.value_or("");
    if (account.find('@') == std::string::npos) {
      people.push_back(std::move(record));
      continue;
    }
    // The copy carries the bare account, so the shared record itself is left unchanged.
    auto copy = std::make_shared<data::QZUser>(*record);
    copy->userAccount = bareAccount(account);
    people.push_back(std::move(copy));
  }
  return people;
}

std::vector<std::string> MemberPickState::accountsOf(const People& people) {
  std::vector<std::string> accounts;
  // Entries must be non-null; an absent account gives an empty string, so positions stay aligned
  // with people.
  for (const auto& person : people) accounts.push_back(person->userAccount.value_or(""));
  return accounts;
}

}  // namespace screens
