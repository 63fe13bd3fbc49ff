#pragma once
#include <string>

#include "data/MyUserManager.h"

namespace screens {

// The account of the person signed in, empty before the first login.
inline std::string ownAccount() {
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  return me ? me->userAccount.value_or("") : std::string();
}

}  // namespace screens
