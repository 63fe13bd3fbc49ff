#include "core/NotificationNames.h"
#include "data/AccountKey.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/UsersManager.h"

namespace data {

namespace notes = core::notifications;

void UsersManager::refreshOwnRecord() {
  const std::shared_ptr<QZUser>& me = myUser_.myUserInfo();
  if (!me || !me->userAccount || me->userAccount->empty()) return;
  const std::string account = accountKey(*me->userAccount);
  // The directory's record is the one the contact lists and details show.
  UserRef record;
  if (auto it = usersDict_.find(account); it != usersDict_.end() && it->second) record = it->second;
  if (record && record != me) {
    record->signature = me->signature;
    record->avatarName = me->avatarName;
    record->sex = me->sex;
    record->birthDay = me->birthDay;
    record->deptInfo = me->deptInfo;
    record->jobInfo = me->jobInfo;
    record->officePhone = me->officePhone;
    record->mobilePhone = me->mobilePhone;
    record->email = me->email;
  }
  // The stored row too, so the next start shows the same before any listing.
  QZUser stored = *me;
  stored.userAccount = account;
  store_.updateUser({std::make_shared<QZUser>(stored)});
  if (me->signature) store_._updateTable("User", "UserAccount", account, "Signature", *me->signature);
  notifications_.post(notes::kRefreshSignature);
}

}  // namespace data
