/*
 * Adds and removes personal contacts in the first category of the root organisations fetched with
 * "2". add and remove require a usable category and a person ID, and they fill in a missing name.
 * Each then updates the store and the directory, and asks for the category's list again.
 * isPersonalContact tests an account against the records stored under that category.
 */
#include "screens/contacts/PersonalContacts.h"

#include "data/QZDAO.h"
#include "data/UsersManager.h"

namespace screens {

namespace {

// The requests name the person by ID; a record whose details have not
// arrived yet has none, and the change waits for them.
bool hasID(const data::QZUser& person) {
  const std::string id = person.userID.value_or("");
  // An ID that is empty or starts with '_' counts as not yet known.
  return !id.empty() && id.front() != '_';
}

}  // namespace

std::shared_ptr<data::EnterpriseOrg> PersonalContacts::firstCategory() const {
  const auto categories = directory_.getRootOrg("2");
  // A missing or empty category list gives no category, and both add and remove then answer
  // NoCategory.
  if (!categories || categories->empty()) return nullptr;
  return categories->front();
}

bool PersonalContacts::isPersonalContact(const std::string& account) const {
  const auto category = firstCategory();
  if (!category || account.empty()) return false;
  for (const auto& linked : store_.userWithParentID(category->orgID))
    if (linked && linked->userAccount.value_or("") == account) return true;
  return false;
}

std::optional<std::pair<std::shared_ptr<data::EnterpriseOrg>, std::string>> PersonalContacts::usableCategory() const {
  const auto category = firstCategory();
  if (!category || !category->orgID || category->orgID->empty()) return std::nullopt;
  const std::string parent = category->parentID.value_or("");
  // The view ID is the parent ID's text before its first '_': "v12_3" gives "v12". No '_', or a
  // '_' at the start, makes the category unusable.
  const auto cut = parent.find('_');
  if (cut == std::string::npos || cut == 0) return std::nullopt;
  return std::make_pair(category, parent.substr(0, cut));
}

PersonalContacts::Change PersonalContacts::add(data::QZUser& person, const std::string& displayName) {
  const auto usable = usableCategory();
  if (!usable) return Change::NoCategory;
  if (!hasID(person)) return Change::NoUserID;
  const auto& [category, viewID] = *usable;
  // An empty name is filled from displayName before the record is copied and sent.
  if (!person.userName || person.userName->empty()) person.userName = displayName;
  // The store gets its own copy, then the link to the category, then the directory change; the
  // list request comes last.
  auto record = std::make_shared<data::QZUser>(person);
  store_.addUsers({record});
  store_.addUserToEnterpriseOrgAndOrgID(person, category->orgID);
  directory_.addUserWithToOrgAndViewID(person, *category, viewID);
  listCategory(*category);
  return Change::Done;
}

PersonalContacts::Change PersonalContacts::remove(data::QZUser& person, const std::string& displayName) {
  const auto usable = usableCategory();
  if (!usable) return Change::NoCategory;
  if (!hasID(person)) return Change::NoUserID;
  const auto& [category, viewID] = *usable;
  if (!person.userName || person.userName->empty()) person.userName = displayName;
  // Removal runs in reverse order: the directory change first, then the stored link.
  directory_.deleteUserWithToOrgAndViewID(person, *category, viewID);
  store_.removeUserFromEnterpriseOrg(person.userAccount, category->orgID);
  listCategory(*category);
  return Change::Done;
}

void PersonalContacts::listCategory(const data::EnterpriseOrg& category) {
  // Queued behind the change, so the server answers with the list as changed.
  directory_.prepareToGetUserListAndType(category.orgID.value_or(""), category.orgType.value_or(""));
}

}  // namespace screens
