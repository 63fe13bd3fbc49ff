#pragma once
#include "data/MyUserManager.h"

namespace screens {

// The signed-in person's own record, which the profile screens edit; they
// open only after a login, so it is there.
inline data::QZUser& me() { return *data::MyUserManager::sharedManager().myUserInfo(); }

}  // namespace screens
