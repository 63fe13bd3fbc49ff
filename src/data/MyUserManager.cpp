#include "data/MyUserManager.h"

#include "core/SharedInstance.h"
#include "core/TextExtensions.h"
#include "data/AccountKey.h"

namespace data {

MyUserManager::MyUserManager()
    : myUserInfo_(std::make_shared<QZUser>()), userConfig_(std::make_shared<UserConfig>()) {}

MyUserManager& MyUserManager::sharedManager() { return core::SharedInstance<MyUserManager>::require(); }

void MyUserManager::setUserConfig(std::shared_ptr<UserConfig> config) {
  userConfig_ = config ? std::move(config) : std::make_shared<UserConfig>();
}

void MyUserManager::applyLoginReply(const LoginReply& reply) {
  QZUser& me = *myUserInfo_;
  const OptionalText newAccount =
      reply.account ? OptionalText(LoginReply::ownAccountForm(*reply.account)) : std::nullopt;
  // Another account starts from an empty record (the same object: screens
  // hold it); a reconnect of the same account keeps what the details
  // reply filled in until the next one overwrites it.
  if (!sameAccount(me.userAccount, newAccount)) me = QZUser{};
  me.userAccount = newAccount;
  me.userID = reply.userServerId;
  me.userName = reply.name ? OptionalText(core::blanksFromEscapes(*reply.name)) : std::nullopt;
  me.signature = reply.property("note");
}

void MyUserManager::takeOwnDetails(const QZUser& details) {
  QZUser& me = *myUserInfo_;
  auto take = [](OptionalText& into, const OptionalText& from) {
    if (from && !from->empty()) into = from;
  };
  take(me.avatarName, details.avatarName);
  if (details.sex != 0) me.sex = details.sex;
  if (details.birthDay && !details.birthDay->empty()) me.birthDay = details.birthDay->substr(0, details.birthDay->find(' '));
  take(me.email, details.email);
  take(me.jobInfo, details.jobInfo);
  take(me.mobilePhone, details.mobilePhone);
  take(me.officePhone, details.officePhone);
  take(me.deptInfo, details.deptInfo);
}

}  // namespace data
