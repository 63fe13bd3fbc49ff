#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "data/QZUser.h"

namespace screens {

// The people ticked in one picking session, in the order they were ticked,
// each once. Accounts compare by `data::directoryKey`, so the directory's
// "bob" and a search's "BOB@domain" are one person. The picker's pages and
// its search overlay hold one such set, so each shows and confirms the
// ticks made in the other.
class PickedPeople {
 public:
  using People = std::vector<std::shared_ptr<data::QZUser>>;

  bool contains(const data::QZUser& person) const;
  // Appends a person not held yet; nothing for one held or none.
  void add(std::shared_ptr<data::QZUser> person);
  // Takes every record of the person's account away.
  void remove(const data::QZUser& person);
  void removeIf(const std::function<bool(const data::QZUser&)>& drop);
  const People& people() const { return people_; }
  bool empty() const { return people_.empty(); }

 private:
  People people_;
};

}  // namespace screens
