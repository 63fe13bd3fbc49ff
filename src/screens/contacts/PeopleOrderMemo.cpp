#include "screens/contacts/PeopleOrderMemo.h"

#include <algorithm>

namespace screens {

PeopleOrderMemo::Key PeopleOrderMemo::keyOf(const std::shared_ptr<data::QZUser>& user) {
  if (!user) return {};
  return {user.get(), user->userOnlineStatus, user->itemIndex, user->userID};
}

void PeopleOrderMemo::sort(data::UserRefList& people, Rule rule) {
  std::vector<Key> input;
  input.reserve(people.size());
  for (const auto& user : people) input.push_back(keyOf(user));
  if (rule == rule_ && input == input_) {
    // The memo's records are the very ones given: the pointers matched.
    people = ordered_;
    return;
  }
  rule(people);
  rule_ = rule;
  input_ = std::move(input);
  ordered_ = people;
}

}  // namespace screens
