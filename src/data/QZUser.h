#pragma once
#include <compare>
#include <cstdint>
#include <string>

#include "data/RecordTypes.h"

namespace data {

// One directory user (and the own user, `MyUserManager::myUserInfo`).
struct QZUser {
  OptionalText userID;       // typed ID ("_1"); the bare server ID after a details reply
  OptionalText userAccount;  // lower case in the directory
  OptionalText userName;
  OptionalText signature;
  OptionalText jobInfo;
  OptionalText deptInfo;
  OptionalText officePhone;
  OptionalText mobilePhone;
  OptionalText email;
  OptionalText avatarName;   // "KvxWeb://Faces/<file name>"
  OptionalText pinyinSpell;
  OptionalText timetag;
  OptionalText groupParentID;
  OptionalText enterpriseParentID;  // typed ID of the list the user came in
  OptionalText orgID;               // the unit of a stored user link
  std::int32_t weight = 0;
  std::uint64_t userOnlineStatus = 0;  // the server's presence code, unchanged
  OptionalText password;  // the own user's; never printed or logged
  bool isSearchInfo = false;
  OptionalText birthDay;
  std::int32_t sex = 0;
  OptionalText itemIndex;
  bool isInfoDownloaded = false;

  // Same ID, account, name and parent list (absent never equals).
  bool isContactEqual(const QZUser& other) const;
  // Whether details are known; a record without details answers false once
  // and marks itself, so details are asked for at most once.
  bool isInfoExist();
  // Online users before offline ones (the directory's presence rule).
  std::weak_ordering userStatusComparison(const QZUser& other) const;
  // By `itemIndex` / `userID` as text, ascending; absent first.
  std::weak_ordering userItemIndexComparison(const QZUser& other) const;
  std::weak_ordering userIDComparison(const QZUser& other) const;
  bool isOnline() const;

  // Debugging text; leaves the password out.
  std::string description() const;
};

}  // namespace data
