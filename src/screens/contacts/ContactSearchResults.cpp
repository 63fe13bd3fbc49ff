/*
 * Keeps server search results in display order and moves each result when a presence notice
 * arrives for it.
 */
#include "screens/contacts/ContactSearchResults.h"

#include <algorithm>

#include "data/AccountKey.h"
#include "data/ContactOrderRules.h"

namespace screens {

// Accounts are compared through `directoryKey` on both sides, so a notice and a result match
// however each one writes the account.
bool ContactSearchResults::applyPresence(const data::QZUser& changed) {
  if (!changed.userAccount) return false;
  // Results name "account@domain", the directory's notices may name the account alone.
  const std::string account = data::directoryKey(*changed.userAccount);
  // The matching records first: moving them changes the positions.
  UserList matched;
  for (const auto& result : results_)
    if (result && result->userAccount && data::directoryKey(*result->userAccount) == account)
      matched.push_back(result);
  // Each index is looked up again because earlier moves shift positions. With [A,B,C], B going
  // online moves from 1 to 0, giving [B,A,C]. B going offline targets 2: the erase leaves [A,C],
  // so B is appended, giving [A,C,B].
  for (const auto& result : matched) {
    result->userOnlineStatus = changed.userOnlineStatus;
    const auto from = std::find(results_.begin(), results_.end(), result) - results_.begin();
    const std::ptrdiff_t to =
        data::UserOnlineRule::isOnline(*result) ? 0 : static_cast<std::ptrdiff_t>(results_.size()) - 1;
    moveObjectFromIndexToIndex(results_, from, to);
  }
  return !matched.empty();
}

void ContactSearchResults::moveObjectFromIndexToIndex(UserList& list, std::ptrdiff_t from, std::ptrdiff_t to) {
  const auto size = static_cast<std::ptrdiff_t>(list.size());
  // Both indices are checked against the size before the erase.
  if (from == to || from < 0 || to < 0 || from >= size || to >= size) return;
  auto entry = list[static_cast<std::size_t>(from)];
  list.erase(list.begin() + from);
  if (to >= static_cast<std::ptrdiff_t>(list.size()))
    list.push_back(std::move(entry));
  else
    list.insert(list.begin() + to, std::move(entry));
}

}  // namespace screens
