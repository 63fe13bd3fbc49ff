#include "core/NotificationNames.h"
#include "data/AccountKey.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"

namespace data {

namespace notes = core::notifications;

namespace {

// The own record's profile fields over another record of the own account.
// A field the own record was never given (its details not arrived yet)
// leaves the value known there; one it holds, empty too (the person
// cleared it), replaces it.
void takeOwnProfile(QZUser& into, const QZUser& own) {
  for (auto field : {&QZUser::signature, &QZUser::avatarName, &QZUser::birthDay, &QZUser::deptInfo, &QZUser::jobInfo,
                     &QZUser::officePhone, &QZUser::mobilePhone, &QZUser::email})
    if (own.*field) into.*field = own.*field;
  if (own.sex != 0) into.sex = own.sex;
}

}  // namespace

void UsersManager::refreshOwnRecord() {
  const std::shared_ptr<QZUser>& me = myUser_.myUserInfo();
  if (!me || !me->userAccount || me->userAccount->empty()) return;
  const std::string account = accountKey(*me->userAccount);
  // The directory's record is the one the contact lists and details show.
  UserRef record;
  if (auto it = usersDict_.find(account); it != usersDict_.end() && it->second) record = it->second;
  if (record && record != me) takeOwnProfile(*record, *me);
  // The stored row too, so the next start shows the same before any listing.
  if (auto stored = store_.getUserByAccount(account)) {
    takeOwnProfile(*stored, *me);
    store_.updateUser({stored});
  }
  if (me->signature) store_._updateTable("User", "UserAccount", account, "Signature", *me->signature);
  notifications_.post(notes::kRefreshSignature);
}

}  // namespace data
