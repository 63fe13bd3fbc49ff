#pragma once
#include <cstdint>
#include <vector>

#include "data/ContactOrderRules.h"
#include "data/QZUser.h"

namespace screens {

// A page's people in the order a rule gave them, kept with what the order
// was made from: the same records, in the same stored order, with the same
// presence, item index and number. The rules read nothing else, so the same
// input sorts to the same rows, and a page rebuilt after a notice that
// changed none of it (an avatar, a signature) reuses the order instead of
// sorting thousands of people again.
class PeopleOrderMemo {
 public:
  using Rule = void (*)(data::UserRefList&);

  // `people` ordered by `rule`, from the memo when the input matches.
  void sort(data::UserRefList& people, Rule rule);

 private:
  struct Key {
    const data::QZUser* user = nullptr;
    std::uint64_t status = 0;
    data::OptionalText itemIndex;
    data::OptionalText userID;
    bool operator==(const Key&) const = default;
  };
  static Key keyOf(const std::shared_ptr<data::QZUser>& user);

  Rule rule_ = nullptr;
  std::vector<Key> input_;
  data::UserRefList ordered_;
};

}  // namespace screens
