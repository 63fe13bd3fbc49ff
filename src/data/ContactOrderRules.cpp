#include "data/ContactOrderRules.h"

#include <algorithm>
#include <optional>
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

// ---- The people's exchange sort without its quadratic number of exchanges.
//
// When every item index number is written one way in the list, and every
// user number too, two people of the same presence code compare by one rank
// (item index, then user number), and the procedure's passes decompose:
// - An online carried entry never goes after an entry of another code, so
//   each online code's people are exchange-sorted among themselves, in the
//   places that code's people hold among the online ones; every pass that
//   finds an online person puts one at the front.
// - An offline carried entry goes after every entry of another code, so
//   along a run of one code it is exchanged as within that run alone, and at
//   the run's end it is left at the next run's start. On the offline people
//   (in their order) a pass is, for each run of one code: the run's own
//   exchange pass, then its first entry moved to the run's end. While online
//   people remain, a pass does that to the offline people before the next
//   online one, then leaves the online one at the front; after them, the last
//   run's first entry goes to the front instead, so the runs are used up
//   from the last, each by its own exchange sort.
// The runs keep their codes and lengths throughout, and each step is a scan
// that exchanges only at a smaller rank.

// One exchange pass from `from` over `order[from, to)` by rank: the smallest
// rank's first entry ends at `from`.
void exchangePass(std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& rank, std::size_t from,
                  std::size_t to) {
  std::uint32_t carried = order[from];
  for (std::size_t j = from + 1; j < to; ++j) {
    if (rank[order[j]] < rank[carried]) std::swap(order[j], carried);
  }
  order[from] = carried;
}

bool ranksRise(const std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& rank, std::size_t from,
               std::size_t to) {
  for (std::size_t j = from + 1; j < to; ++j)
    if (rank[order[j]] < rank[order[j - 1]]) return false;
  return true;
}

void exchangeSortByRank(std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& rank, std::size_t from,
                        std::size_t to) {
  // A pass over entries whose ranks never fall exchanges nothing, and leaves
  // them so: the rest of the sort would change nothing.
  for (std::size_t i = from; i + 1 < to && !ranksRise(order, rank, i, to); ++i) exchangePass(order, rank, i, to);
}

// A run's exchange pass followed by moving its first entry to its end.
void passAndRotate(std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& rank, std::size_t from,
                   std::size_t to) {
  std::uint32_t carried = order[from];
  for (std::size_t j = from + 1; j < to; ++j) {
    const std::uint32_t next = order[j];
    if (rank[next] < rank[carried]) {
      order[j - 1] = carried;
      carried = next;
    } else {
      order[j - 1] = next;
    }
  }
  order[to - 1] = carried;
}

// `passAndRotate` done `times` times. Once the ranks never rise along the
// run, a pass exchanges the first entry of each block of one rank for the
// next block's first and leaves the last block's first at the end: each
// block turns by one. So from there the remaining passes turn each block.
void passAndRotateTimes(std::vector<std::uint32_t>& order, const std::vector<std::uint32_t>& rank, std::size_t from,
                        std::size_t to, std::size_t times) {
  for (; times > 0; --times) {
    bool falling = true;
    for (std::size_t j = from + 1; j < to && falling; ++j) falling = rank[order[j]] <= rank[order[j - 1]];
    if (falling) {
      for (std::size_t b = from; b < to;) {
        std::size_t e = b + 1;
        while (e < to && rank[order[e]] == rank[order[b]]) ++e;
        std::rotate(order.begin() + static_cast<std::ptrdiff_t>(b),
                    order.begin() + static_cast<std::ptrdiff_t>(b + times % (e - b)),
                    order.begin() + static_cast<std::ptrdiff_t>(e));
        b = e;
      }
      return;
    }
    passAndRotate(order, rank, from, to);
  }
}

// The ranks of the people when their index and user texts each read as a
// number written one way only; nothing when two texts read as one number
// (then the procedure is followed step by step).
std::optional<std::vector<std::uint32_t>> ranksOf(const std::vector<PersonKey>& keys) {
  std::unordered_map<std::int64_t, int> indexTextOf, idTextOf;
  std::vector<std::pair<std::int64_t, std::int64_t>> values;
  values.reserve(keys.size());
  for (const PersonKey& k : keys) {
    if (indexTextOf.try_emplace(k.index, k.indexText).first->second != k.indexText) return std::nullopt;
    if (idTextOf.try_emplace(k.id, k.idText).first->second != k.idText) return std::nullopt;
    values.emplace_back(k.index, k.id);
  }
  std::vector<std::pair<std::int64_t, std::int64_t>> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  std::vector<std::uint32_t> ranks;
  ranks.reserve(keys.size());
  for (const auto& v : values)
    ranks.push_back(static_cast<std::uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin()));
  return ranks;
}

// The people's exchange sort by the decomposition above; false (keys
// untouched) when the ranks do not decide it.
bool exchangeSortByRuns(std::vector<PersonKey>& keys) {
  const auto ranks = ranksOf(keys);
  if (!ranks) return false;
  const std::size_t n = keys.size();
  std::vector<std::uint32_t> online, offline;
  std::vector<std::size_t> offlineBeforeOnline;  // per online person, in list order
  for (std::uint32_t i = 0; i < n; ++i) {
    if (keys[i].offline) {
      offline.push_back(i);
    } else {
      online.push_back(i);
      offlineBeforeOnline.push_back(offline.size());
    }
  }

  // Online people: each code's own exchange sort, in that code's places.
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> placesOfCode;
  for (std::size_t p = 0; p < online.size(); ++p) placesOfCode[keys[online[p]].code].push_back(p);
  for (const auto& [code, places] : placesOfCode) {
    std::vector<std::uint32_t> people;
    people.reserve(places.size());
    for (std::size_t p : places) people.push_back(online[p]);
    exchangeSortByRank(people, *ranks, 0, people.size());
    for (std::size_t k = 0; k < places.size(); ++k) online[places[k]] = people[k];
  }

  // Offline people: runs of one code.
  std::vector<std::pair<std::size_t, std::size_t>> runs;
  for (std::size_t b = 0; b < offline.size();) {
    std::size_t e = b + 1;
    while (e < offline.size() && keys[offline[e]].code == keys[offline[b]].code) ++e;
    runs.emplace_back(b, e);
    b = e;
  }
  // Each pass that finds an online person works on the offline people before
  // it: the run that this cuts, at once; each whole run, counted, as the
  // runs are independent of each other.
  std::vector<std::size_t> passes(runs.size() + 1, 0);
  std::size_t whole = 0;  // runs wholly before the online person
  for (std::size_t before : offlineBeforeOnline) {
    while (whole < runs.size() && runs[whole].second <= before) ++whole;
    ++passes[whole];  // one more pass for each run before `whole`, summed below
    if (whole < runs.size() && runs[whole].first < before) passAndRotate(offline, *ranks, runs[whole].first, before);
  }
  for (std::size_t r = runs.size(); r-- > 0;) passes[r] += passes[r + 1];
  for (std::size_t r = 0; r < runs.size(); ++r) passes[r] = passes[r + 1];
  // Then the runs are used up from the last, each by its own exchange sort;
  // the runs before it take a pass for each entry it gives.
  std::size_t after = 0;
  for (std::size_t r = runs.size(); r-- > 0;) {
    passes[r] += after;
    after += runs[r].second - runs[r].first;
  }
  std::vector<std::uint32_t> order = online;
  order.reserve(n);
  for (std::size_t r = runs.size(); r-- > 0;) {
    const auto [b, e] = runs[r];
    passAndRotateTimes(offline, *ranks, b, e, passes[r]);
    exchangeSortByRank(offline, *ranks, b, e);
    order.insert(order.end(), offline.begin() + static_cast<std::ptrdiff_t>(b),
                 offline.begin() + static_cast<std::ptrdiff_t>(e));
  }
  std::vector<PersonKey> sorted;
  sorted.reserve(n);
  for (std::uint32_t i : order) sorted.push_back(keys[i]);
  keys = std::move(sorted);
  return true;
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
  if (!exchangeSortByRuns(keys)) exchangeSort(keys, personGoesAfter);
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
