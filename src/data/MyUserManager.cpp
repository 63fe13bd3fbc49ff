#include "data/MyUserManager.h"

#include "core/SharedInstance.h"
#include "core/TextExtensions.h"

namespace data {

MyUserManager::MyUserManager()
    : myUserInfo_(std::make_shared<QZUser>()), userConfig_(std::make_shared<UserConfig>()) {}

MyUserManager& MyUserManager::sharedManager() { return core::SharedInstance<MyUserManager>::require(); }

void MyUserManager::setUserConfig(std::shared_ptr<UserConfig> config) {
  userConfig_ = config ? std::move(config) : std::make_shared<UserConfig>();
}

void MyUserManager::applyLoginReply(const LoginReply& reply) {
  QZUser& me = *myUserInfo_;
  me.userAccount = reply.account ? OptionalText(LoginReply::ownAccountForm(*reply.account)) : std::nullopt;
  me.userID = reply.userServerId;
  me.userName = reply.name ? OptionalText(core::blanksFromEscapes(*reply.name)) : std::nullopt;
  me.signature = reply.property("note");
}

}  // namespace data
