/*
 * Holds the picked people with every lookup and removal matched through
 * `data::sameDirectoryAccount`, so one person is held once, whatever spelling of the account a
 * list or a search gave.
 */
#include "screens/contacts/PickedPeople.h"

#include <algorithm>

#include "data/AccountKey.h"

namespace screens {

bool PickedPeople::contains(const data::QZUser& person) const {
  return std::any_of(people_.begin(), people_.end(),
                     [&](const auto& p) { return data::sameDirectoryAccount(p->userAccount, person.userAccount); });
}

void PickedPeople::add(std::shared_ptr<data::QZUser> person) {
  // A null pointer, or an account already held, adds nothing, so the first tick keeps its place.
  if (person && !contains(*person)) people_.push_back(std::move(person));
}

void PickedPeople::remove(const data::QZUser& person) {
  std::erase_if(people_, [&](const auto& p) { return data::sameDirectoryAccount(p->userAccount, person.userAccount); });
}

void PickedPeople::removeIf(const std::function<bool(const data::QZUser&)>& drop) {
  std::erase_if(people_, [&](const auto& p) { return drop(*p); });
}

}  // namespace screens
