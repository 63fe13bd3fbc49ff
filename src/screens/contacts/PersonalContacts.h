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
// waits for the server; the store shows the new state at once.
class PersonalContacts {
 public:
  PersonalContacts(data::UsersManager& directory, data::QZDAO& store) : directory_(directory), store_(store) {}

  // The first category of the personal roster view, if any.
  std::shared_ptr<data::EnterpriseOrg> firstCategory() const;
  bool isPersonalContact(const std::string& account) const;
  // Adds the person to the first category: the record and its link are
  // stored and "AUI" is queued. A record without a name takes
  // `displayName`. False when nothing could be done (no category, no view
  // ID or category ID, a record without an ID).
  bool add(data::QZUser& person, const std::string& displayName);
  // Removes the person: "REM" is queued and only this person's link to the
  // category is deleted.
  bool remove(data::QZUser& person, const std::string& displayName);

 private:
  // The category and its view ID (the part of its parent ID before the
  // first "_"), when both are usable.
  std::optional<std::pair<std::shared_ptr<data::EnterpriseOrg>, std::string>> usableCategory() const;

  data::UsersManager& directory_;
  data::QZDAO& store_;
};

}  // namespace screens
