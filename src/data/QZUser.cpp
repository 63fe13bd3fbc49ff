/*
 * Implements a directory user's comparisons and checks: equality over four identifying fields, a
 * details check that marks the record after one miss, ordering by presence, and ordering by item
 * index or ID as text. The orderings return std::weak_ordering, so they can drive a sort directly,
 * and absent text sorts before any present text.
 */
#include "data/QZUser.h"

#include "data/DirectoryCodes.h"

namespace data {

namespace {
// Absent and empty text both count as no value here.
bool nonEmpty(const OptionalText& t) { return t && !t->empty(); }

std::weak_ordering compareTexts(const OptionalText& a, const OptionalText& b) {
  // When either side is absent, their presence is compared as bools, and false sorts before true.
  // For example, a absent and b "x" gives less, and both absent gives equivalent.
  if (!a || !b) return static_cast<bool>(a) <=> static_cast<bool>(b);
  // Both present: a plain byte-wise string compare, so "10" sorts before "9".
  int c = a->compare(*b);
  return c < 0 ? std::weak_ordering::less : c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent;
}
}  // namespace

bool QZUser::isContactEqual(const QZUser& o) const {
  return bothPresentAndEqual(userID, o.userID) && bothPresentAndEqual(userAccount, o.userAccount) &&
         bothPresentAndEqual(userName, o.userName) && bothPresentAndEqual(enterpriseParentID, o.enterpriseParentID);
}

bool QZUser::isInfoExist() {
  if (isInfoDownloaded) return true;
  if (nonEmpty(deptInfo) || nonEmpty(jobInfo) || nonEmpty(mobilePhone) || nonEmpty(officePhone) || nonEmpty(email) ||
      nonEmpty(avatarName))
    return true;
  // From here on, the check at the top answers true, even though no detail field was filled.
  isInfoDownloaded = true;
  return false;
}

bool QZUser::isOnline() const { return isOnlinePresence(userOnlineStatus); }

std::weak_ordering QZUser::userStatusComparison(const QZUser& other) const {
  // true sorts first: compare the other's state against ours.
  return other.isOnline() <=> isOnline();
}

std::weak_ordering QZUser::userItemIndexComparison(const QZUser& other) const {
  return compareTexts(itemIndex, other.itemIndex);
}

std::weak_ordering QZUser::userIDComparison(const QZUser& other) const { return compareTexts(userID, other.userID); }

std::string QZUser::description() const {
  // An absent field prints as "(null)", so it can be told apart from an empty one.
  auto show = [](const OptionalText& t) { return t ? *t : std::string("(null)"); };
  return "QZUser{userID:" + show(userID) + " userAccount:" + show(userAccount) + " userName:" + show(userName) +
         " enterpriseParentID:" + show(enterpriseParentID) + " online:" + std::to_string(userOnlineStatus) + "}";
}

}  // namespace data
