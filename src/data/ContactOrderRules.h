#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"

namespace data {

// The contact ordering of the whole client: the contacts tab, its search,
// the group screens and every other list that orders people or units use
// these procedures, each naming the one it applies. Texts that are not
// numbers count as 0; an ID counts by its part before the first "_".
// Integer keys are read once per list, so a unit of thousands stays fast.

using OrgRefList = std::vector<std::shared_ptr<EnterpriseOrg>>;
using UserRefList = std::vector<std::shared_ptr<QZUser>>;

// A person is online when the presence code is none of 0, 1 and 4.
struct UserOnlineRule {
  static bool isOnline(std::uint64_t presenceCode);
  static bool isOnline(const QZUser& user) { return isOnline(user.userOnlineStatus); }
};

// Units and personal categories: by the integer value of `ItemIndex`; when
// the index texts are the same and the IDs differ, by the ID's number. Two
// units whose index texts differ but read as the same number keep their
// places relative to each other. An exchange sort in place: for each
// position, every later entry that must come before it is swapped in, and
// the comparison goes on with the entry now there.
struct UnitOrderRule {
  static void sort(OrgRefList& units);
};

// People: the entry at a position goes after a later one when their
// presence codes differ and its own is offline; or the codes are equal and
// its item index reads as a larger number (index texts differing); or codes
// and index texts are equal and its user number is larger (IDs differing).
// The same exchange sort as UnitOrderRule. The relation is not a strict weak
// ordering (of two different offline codes each goes after the other), so
// the result is this procedure's and never std::sort's: with one offline
// and one online code it puts online people first, each part by item index
// and user number.
struct PersonExchangeSort {
  static void sort(UserRefList& people);
};

// People on the enterprise page: PersonExchangeSort, then online people
// before offline people, each part ordered by item index and then user
// number (equal keys keep the order of the first step).
struct ContactOrderRule {
  static void sort(UserRefList& people);
  // The online split: online people and offline people, each in list order.
  static std::pair<UserRefList, UserRefList> sortedTempUsers(const UserRefList& people);
  // Adjacent pairs exchanged while the first's item index, or at an equal
  // index its user number, is larger: a stable sort on that key.
  static void sortedByItemIndexAndUserID(UserRefList& people);
};

}  // namespace data
