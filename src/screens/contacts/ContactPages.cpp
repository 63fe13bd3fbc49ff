/*
 * Keeps the rows and the place of the three contact pages: enterprise units and people under
 * orgID_, personal categories and contacts under contactID_, and the group list. A load rebuilds
 * one page's rows from the local store and the directory manager. Entering a unit pushes its
 * parent onto orgPathArray_ so that back can return; back from a personal category always goes to
 * the top. refreshRequests turns the current page and place into server list requests, which
 * sendListRequests hands to the directory. Member accounts of the two lists loaded last are cached
 * against the store's change stamp.
 */
#include "screens/contacts/ContactPages.h"

#include <algorithm>

#include "core/TextExtensions.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "data/ContactOrderRules.h"
#include "data/DirectoryCodes.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/RememberedSettings.h"
#include "data/UserConfig.h"
#include "data/UsersManager.h"
#include "platform/LocalizedStrings.h"

namespace screens {

namespace verbs = core::verbs;
namespace texts = core::texts;

namespace {

// Unknown page tags get this list by reference, so it has to outlive every caller.
const ContactList kNoRows;

// Each record pointer becomes one row, in order; null pointers are appended as well.
template <typename Record>
void append(ContactList& list, const std::vector<std::shared_ptr<Record>>& records) {
  for (const auto& r : records) list.emplace_back(r);
}

}  // namespace

// Each request starts at most one directory load; a kLSV of any other view type, or any other
// verb, starts none.
void sendListRequests(const std::vector<ListRequest>& requests, data::UsersManager& directory) {
  for (const ListRequest& r : requests) {
    if (r.verb == verbs::kLSV && r.type == data::ViewTypeOrganization) directory.prepareToGetDeptList();
    else if (r.verb == verbs::kLSV && r.type == data::ViewTypeRoster) directory.prepareToGetRosterList();
    else if (r.verb == verbs::kLIM) directory.prepareToGetUserListAndType(r.listID, r.type);
    else if (r.verb == verbs::kLGV) directory.prepareToGetGroupList();
  }
}

ContactPages::ContactPages(Sources sources) : s_(sources) {}

const ContactList& ContactPages::listOfPage(int tag) const {
  switch (tag) {
    case ContactsPageEnterprise:
      return enterpreseArray_;
    case ContactsPagePersonal:
      return contactArray_;
    case ContactsPageGroup:
      return groupArray_;
    default:
      return kNoRows;
  }
}

// Returns a copy of the row, or nothing for a row outside the page, which includes every row of an
// unknown tag.
std::optional<ContactEntry> ContactPages::entryAt(int tag, int row) const {
  const ContactList& list = listOfPage(tag);
  if (row < 0 || row >= static_cast<int>(list.size())) return std::nullopt;
  return list[static_cast<std::size_t>(row)];
}

// The cache holds two entries, with the newest insertion first. Loading A, then B, then C leaves
// [C, B] and drops A. Asking for B again with an unchanged stamp answers from the cache without
// moving B, so a new list D would drop B. A found entry whose stamp differs is read again in
// place.
const std::vector<std::string>& ContactPages::memberAccounts(const std::string& listID) {
  const data::QZDAO::ChangeStamp stamp = s_.store.changeStamp();
  auto kept = std::find_if(keptAccounts_.begin(), keptAccounts_.end(),
                           [&](const KeptAccounts& k) { return k.listID == listID; });
  if (kept == keptAccounts_.end()) {
    if (keptAccounts_.size() == 2) keptAccounts_.pop_back();
    kept = keptAccounts_.insert(keptAccounts_.begin(), KeptAccounts{listID, {}, {}});
  } else if (kept->stamp == stamp) {
    return kept->accounts;
  }
  kept->stamp = stamp;
  kept->accounts = s_.store.memberAccountsWithParentID(listID);
  return kept->accounts;
}

std::vector<std::shared_ptr<data::QZUser>> ContactPages::peopleOf(const std::string& listID) {
  std::vector<std::shared_ptr<data::QZUser>> people;
  const auto& users = s_.directory.usersDict();
  // Only the accounts are read: the rows show the directory's records.
  for (const std::string& account : memberAccounts(listID)) {
    // Accounts the directory does not know, or maps to null, are skipped, so a page can show fewer
    // people than the store lists.
    auto it = users.find(account);
    if (it != users.end() && it->second) people.push_back(it->second);
  }
  return people;
}

void ContactPages::loadEnterpriseArray() {
  ++builds_;
  enterpreseArray_.clear();
  if (orgID_ == data::kTopParentID) {
    // The top level holds the organisation's views, no people.
    data::OrgRefList units = s_.directory.getRootOrg(data::ViewTypeOrganization).value_or(data::OrgRefList{});
    // A missing root list gives no rows instead of an error. The units are sorted by the unit
    // rule, which the personal top page does not do.
    data::UnitOrderRule::sort(units);
    append(enterpreseArray_, units);
  } else {
    data::OrgRefList units = s_.store.enterpriseOrgWithParentID(orgID_);
    data::UnitOrderRule::sort(units);
    data::UserRefList people = peopleOf(orgID_);
    enterpriseOrder_.sort(people, &data::ContactOrderRule::sort);
    // The display settings' switch, read each time the page is built.
    data::RememberedSettings remembered(s_.preferences);
    if (const auto& config = s_.myUser.userConfig()) remembered.loadOrgSetting(*config);
    // When the setting is on, sub-units come before people; otherwise people come first.
    if (remembered.orgSetting()) {
      append(enterpreseArray_, units);
      append(enterpreseArray_, people);
    } else {
      append(enterpreseArray_, people);
      append(enterpreseArray_, units);
    }
  }
  // orgType_ is read again after every build. It is empty when the directory does not know the
  // unit or maps it to null, and refreshRequests then asks for nothing inside that unit.
  const auto& units = s_.directory.enterpriseOrgsDict();
  auto unit = units.find(orgID_);
  orgType_ = unit != units.end() && unit->second ? unit->second->orgType : std::nullopt;
}

void ContactPages::loadContactArray() {
  ++builds_;
  contactArray_.clear();
  if (contactID_ == data::kTopParentID) {
    // The categories in the directory manager's order.
    append(contactArray_, s_.directory.getRootOrg(data::ViewTypeRoster).value_or(data::OrgRefList{}));
    return;
  }
  // Below the top come sub-categories in store order, then people sorted by the exchange rule; the
  // display setting that orders the enterprise page plays no part here.
  append(contactArray_, s_.store.enterpriseOrgWithParentID(contactID_));
  data::UserRefList people = peopleOf(contactID_);
  personalOrder_.sort(people, &data::PersonExchangeSort::sort);
  append(contactArray_, people);
}

// Missing IDs become empty strings. back restores the parent ID pushed here.
void ContactPages::enterUnit(const data::EnterpriseOrg& unit) {
  orgID_ = unit.orgID.value_or("");
  orgPathArray_.push_back(unit.parentID.value_or(""));
  loadEnterpriseArray();
}

// No path is kept, and contactType_ decides what refreshRequests asks for inside the category.
void ContactPages::enterCategory(const data::EnterpriseOrg& category) {
  contactID_ = category.orgID.value_or("");
  contactType_ = category.orgType;
  loadContactArray();
}

// Changes orgID_ only when the top page holds exactly one unit. Nothing is pushed and the rows are
// not rebuilt, so the caller has to load the page. Because the path stays empty, the bar keeps the
// top title without the flag, and back reloads this same unit.
bool ContactPages::enterSingleTopUnit() {
  if (orgID_ != data::kTopParentID || enterpreseArray_.size() != 1) return false;
  const auto* unit = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&enterpreseArray_.front());
  if (!unit || !*unit) return false;
  orgID_ = (*unit)->orgID.value_or("");
  return true;
}

// The group page has no levels, so back does nothing there; with an empty path the enterprise page
// only reloads the current unit.
void ContactPages::back() {
  if (buttonTag_ == ContactsPageEnterprise) {
    if (!orgPathArray_.empty()) {
      orgID_ = std::move(orgPathArray_.back());
      orgPathArray_.pop_back();
    }
    loadEnterpriseArray();
  } else if (buttonTag_ == ContactsPagePersonal) {
    contactID_ = std::string(data::kTopParentID);
    loadContactArray();
  }
}

// The flag is true only inside a unit or a category.
ContactPages::NavigationBarState ContactPages::navigationBar() const {
  if (buttonTag_ == ContactsPageGroup) return {platform::localized(texts::kGroup), false};
  if (buttonTag_ == ContactsPageEnterprise && (orgID_ == data::kTopParentID || orgPathArray_.empty()))
    return {platform::localized(texts::kBusinessContacts), false};
  if (buttonTag_ == ContactsPagePersonal && contactID_ == data::kTopParentID)
    return {platform::localized(texts::kPersonalContacts), false};
  if (buttonTag_ == ContactsPagePersonal) return {platform::localized(texts::kPersonalContacts), true};
  // Inside a unit: its name as the server gave it (a name is never a key of
  // the string table: a unit named "Test" reads "Test").
  auto stored = s_.store.enterpriseOrgWithEnterpriseID(orgID_);
  std::string name = !stored.empty() && stored.front() ? stored.front()->orgName.value_or("") : std::string();
  return {name, true};
}

std::vector<ListRequest> ContactPages::refreshRequests(int page) const {
  switch (page) {
    case ContactsPageGroup:
      return {{verbs::kLGV, "", ""}};
    case ContactsPagePersonal:
      // The personal top page asks for organisation views as well as roster views.
      if (contactID_ == data::kTopParentID)
        return {{verbs::kLSV, "", data::ViewTypeRoster}, {verbs::kLSV, "", data::ViewTypeOrganization}};
      if (!data::hasText(contactType_)) return {};
      return {{verbs::kLIM, contactID_, *contactType_}};
    case ContactsPageEnterprise:
      if (orgID_ == data::kTopParentID) return {{verbs::kLSV, "", data::ViewTypeOrganization}};
      if (!data::hasText(orgType_)) return {};
      // A view's members are listed with the item type of views.
      return {{verbs::kLIM, orgID_, *orgType_ == data::ViewTypeOrganization ? data::ItemTypeView : *orgType_}};
    default:
      return {};
  }
}

// Replaces every row, the create row included; ensureCreateRow must run again to bring it back.
void ContactPages::setGroups(const std::vector<std::shared_ptr<data::EnterpriseOrg>>& groups) {
  groupArray_.clear();
  append(groupArray_, groups);
}

// The create row is recognised by pointer identity, since its record carries only a name.
bool ContactPages::isCreateRow(const ContactEntry& entry) const {
  const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&entry);
  return org && createRow_ && *org == createRow_;
}

// Puts the create row at the top at most once. Its record is made on the first call and reused
// afterwards, so its label is read from the string table only that one time.
void ContactPages::ensureCreateRow() {
  if (std::any_of(groupArray_.begin(), groupArray_.end(), [&](const ContactEntry& e) { return isCreateRow(e); }))
    return;
  if (!createRow_) {
    createRow_ = std::make_shared<data::EnterpriseOrg>();
    createRow_->orgName = platform::localized(texts::kClickToCreateGroup);
  }
  groupArray_.insert(groupArray_.begin(), ContactEntry(createRow_));
}

bool ContactPages::hasGroup(const std::string& groupID) const {
  return std::any_of(groupArray_.begin(), groupArray_.end(), [&](const ContactEntry& e) {
    const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&e);
    return org && *org && !isCreateRow(e) && (*org)->orgID == groupID;
  });
}

// Changes the shared record in place, so anything else holding the same pointer sees the new name.
bool ContactPages::renameGroup(const std::string& groupID, const std::string& newName) {
  for (const ContactEntry& e : groupArray_) {
    const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&e);
    if (!org || !*org || isCreateRow(e) || (*org)->orgID != groupID) continue;
    (*org)->orgName = core::blanksFromEscapes(newName);
    return true;
  }
  return false;
}

// Erases the first matching row and returns at once, so the iterator is never used after the
// erase.
bool ContactPages::removeGroup(const std::string& groupID) {
  for (auto it = groupArray_.begin(); it != groupArray_.end(); ++it) {
    const auto* org = std::get_if<std::shared_ptr<data::EnterpriseOrg>>(&*it);
    if (!org || !*org || isCreateRow(*it) || (*org)->orgID != groupID) continue;
    groupArray_.erase(it);
    return true;
  }
  return false;
}

}  // namespace screens
