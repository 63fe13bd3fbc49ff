#include "data/ContactOrderRules.h"

#include <algorithm>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "core/KvxBaseFun.h"
#include "data/DirectoryCodes.h"

namespace data {

namespace {

std::int64_t numberOf(const OptionalText& text) { return text ? core::KvxBaseFun::integerValue(*text) : 0; }

std::int64_t idNumberOf(const OptionalText& id) { return id ? core::KvxBaseFun::integerValue(serverIdPart(*id)) : 0; }

// Equal texts of one list get equal numbers, so the procedures compare
// numbers in their inner loops. An absent text gets -1: it equals only
// another absent text, never the empty one.
class TextIds {
 public:
  int idOf(const OptionalText& text) {
    if (!text) return -1;
    return ids_.try_emplace(std::string_view(*text), static_cast<int>(ids_.size())).first->second;
  }

 private:
  std::unordered_map<std::string_view, int> ids_;
};

struct UnitKey {
  int indexText;
  std::int64_t index;
  int idText;
  std::int64_t id;
  std::size_t position;
};

struct PersonKey {
  std::uint64_t code;
  bool offline;
  int indexText;
  std::int64_t index;
  int idText;
  std::int64_t id;
  std::size_t position;
};

bool unitGoesAfter(const UnitKey& a, const UnitKey& b) {
  if (a.index != b.index) return a.index > b.index;
  return a.indexText == b.indexText && a.idText != b.idText && a.id > b.id;
}

bool personGoesAfter(const PersonKey& a, const PersonKey& b) {
  if (a.code != b.code) return a.offline;
  if (a.indexText != b.indexText) return a.index > b.index;
  return a.idText != b.idText && a.id > b.id;
}

// For each position from the first, every later entry that must come before
// the one there is swapped in; the comparison goes on with the new entry.
template <typename Key, typename GoesAfter>
void exchangeSort(std::vector<Key>& keys, GoesAfter goesAfter) {
  const std::size_t n = keys.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    for (std::size_t j = i + 1; j < n; ++j)
      if (goesAfter(keys[i], keys[j])) std::swap(keys[i], keys[j]);
  }
}

template <typename Record, typename Key>
void applyOrder(std::vector<std::shared_ptr<Record>>& list, const std::vector<Key>& keys) {
  std::vector<std::shared_ptr<Record>> ordered;
  ordered.reserve(list.size());
  for (const Key& key : keys) ordered.push_back(std::move(list[key.position]));
  list = std::move(ordered);
}

std::vector<PersonKey> personKeys(const UserRefList& people) {
  TextIds indexTexts, idTexts;
  std::vector<PersonKey> keys;
  keys.reserve(people.size());
  for (std::size_t i = 0; i < people.size(); ++i) {
    const QZUser* p = people[i].get();
    const std::uint64_t code = p ? p->userOnlineStatus : 0;
    keys.push_back({code, !UserOnlineRule::isOnline(code), p ? indexTexts.idOf(p->itemIndex) : -1,
                    p ? numberOf(p->itemIndex) : 0, p ? idTexts.idOf(p->userID) : -1, p ? idNumberOf(p->userID) : 0,
                    i});
  }
  return keys;
}

// The key of the last step: presence, item index, user number.
using PlaceKey = std::tuple<bool, std::int64_t, std::int64_t>;

PlaceKey placeKeyOf(const QZUser* p) {
  if (!p) return {true, 0, 0};
  return {!UserOnlineRule::isOnline(*p), numberOf(p->itemIndex), idNumberOf(p->userID)};
}

// Whether every person has a last-step key of their own. Then the last
// steps alone fix every place and the first step cannot change the result.
bool lastStepsDecide(const UserRefList& people) {
  std::vector<PlaceKey> keys;
  keys.reserve(people.size());
  for (const auto& p : people) keys.push_back(placeKeyOf(p.get()));
  std::sort(keys.begin(), keys.end());
  return std::adjacent_find(keys.begin(), keys.end()) == keys.end();
}

}  // namespace

bool UserOnlineRule::isOnline(std::uint64_t presenceCode) { return isOnlinePresence(presenceCode); }

void UnitOrderRule::sort(OrgRefList& units) {
  TextIds indexTexts, idTexts;
  std::vector<UnitKey> keys;
  keys.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const EnterpriseOrg* u = units[i].get();
    keys.push_back({u ? indexTexts.idOf(u->ItemIndex) : -1, u ? numberOf(u->ItemIndex) : 0,
                    u ? idTexts.idOf(u->orgID) : -1, u ? idNumberOf(u->orgID) : 0, i});
  }
  exchangeSort(keys, unitGoesAfter);
  applyOrder(units, keys);
}

void PersonExchangeSort::sort(UserRefList& people) {
  std::vector<PersonKey> keys = personKeys(people);
  exchangeSort(keys, personGoesAfter);
  applyOrder(people, keys);
}

std::pair<UserRefList, UserRefList> ContactOrderRule::sortedTempUsers(const UserRefList& people) {
  std::pair<UserRefList, UserRefList> split;
  for (const auto& p : people) (p && UserOnlineRule::isOnline(*p) ? split.first : split.second).push_back(p);
  return split;
}

void ContactOrderRule::sortedByItemIndexAndUserID(UserRefList& people) {
  struct Key {
    std::int64_t index, id;
    std::size_t position;
  };
  std::vector<Key> keys;
  keys.reserve(people.size());
  for (std::size_t i = 0; i < people.size(); ++i) {
    const QZUser* p = people[i].get();
    keys.push_back({p ? numberOf(p->itemIndex) : 0, p ? idNumberOf(p->userID) : 0, i});
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const Key& a, const Key& b) { return std::tie(a.index, a.id) < std::tie(b.index, b.id); });
  applyOrder(people, keys);
}

void ContactOrderRule::sort(UserRefList& people) {
  // The first step only orders people whose last-step keys are equal; when
  // there are none, its quadratic pass is left out (same result).
  if (!lastStepsDecide(people)) PersonExchangeSort::sort(people);
  auto [online, offline] = sortedTempUsers(people);
  sortedByItemIndexAndUserID(online);
  sortedByItemIndexAndUserID(offline);
  people = std::move(online);
  people.insert(people.end(), offline.begin(), offline.end());
}

}  // namespace data
