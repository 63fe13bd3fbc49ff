/*
 * Maps a login reply onto the own directory user and the own account key. `property` gives nothing
 * for a missing key rather than an empty text.
 */
#include "data/LoginReply.h"

#include "data/AccountKey.h"
#include "data/DirectoryCodes.h"
#include "core/TextExtensions.h"

namespace data {

OptionalText LoginReply::property(const std::string& key) const {
  auto it = properties.find(key);
  if (it == properties.end()) return std::nullopt;
  return it->second;
}

QZUser LoginReply::directoryUser() const {
  QZUser u;
  u.userID = typedId(userServerId.value_or(""), ItemTypeUser);
  u.userAccount = account;
  u.userName = name;
  u.signature = property("note");
  u.itemIndex = itemIndex;
  u.userOnlineStatus = 1;
  return u;
}

std::string LoginReply::ownAccountForm(const std::string& account) {
  return accountKey(core::blanksFromEscapes(account));
}

}  // namespace data
