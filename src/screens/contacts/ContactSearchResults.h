#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "data/QZUser.h"

namespace screens {

// The people a server search found, in the order the results table shows
// them, and how presence notices move them while the search is active.
class ContactSearchResults {
 public:
  using UserList = std::vector<std::shared_ptr<data::QZUser>>;

  const UserList& results() const { return results_; }
  void clear() { results_.clear(); }
  // A copy of the list the search reply carried.
  void setResults(const UserList& found) { results_ = found; }

  // Every result with the account of `changed` (letter case aside) takes its
  // presence code and moves: to the top when online, to the end when
  // offline. True when a result matched.
  bool applyPresence(const data::QZUser& changed);

  // Moves the entry at `from` to `to`; nothing when the two are equal or
  // either lies outside the list. A target past the end after the removal
  // appends.
  static void moveObjectFromIndexToIndex(UserList& list, std::ptrdiff_t from, std::ptrdiff_t to);

 private:
  UserList results_;
};

}  // namespace screens
