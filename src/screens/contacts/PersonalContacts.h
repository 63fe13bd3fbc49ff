#pragma once
#include <memory>
#include <optional>
#include <string>

#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"

namespace data {
class QZDAO;
class UsersManager;
}  // namespace data

namespace screens {

// The contact details' add/remove button: whether a person is in the
// user's first personal contact category (the store's links of that
// category), and the change with its request ("AUI" or "REM"). Nothing
// waits for the server; the store shows the new state at once, and the
// category's list is asked for right after the change ("LIM"), so the
// category shows all its people and sub-categories when it is next opened.
class PersonalContacts {
 public:
  PersonalContacts(data::UsersManager& directory, data::QZDAO& store) : directory_(directory), store_(store) {}

  // The first category of the personal roster view, if any.
  std::shared_ptr<data::EnterpriseOrg> firstCategory() const;
  bool isPersonalContact(const std::string& account) const;
  enum class Change { Done, NoCategory, NoUserID };
  // Adds the person to the first category: the record and its link are
  // stored and "AUI" is queued. A record without a name takes
  // `displayName`. Nothing is done without a usable category (no category,
  // no view ID or category ID) or for a record without a user ID.
  Change add(data::QZUser& person, const std::string& displayName);
  // Removes the person: "REM" is queued and only this person's link to the
  // category is deleted.
  Change remove(data::QZUser& person, const std::string& displayName);

 private:
  // The category and its view ID (the part of its parent ID before the
  // first "_"), when both are usable.
  std::optional<std::pair<std::shared_ptr<data::EnterpriseOrg>, std::string>> usableCategory() const;
  void listCategory(const data::EnterpriseOrg& category);

  data::UsersManager& directory_;
  data::QZDAO& store_;
};

}  // namespace screens
