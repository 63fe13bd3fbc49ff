#pragma once
#include <memory>

#include "data/LoginReply.h"
#include "data/QZUser.h"
#include "data/UserConfig.h"

namespace data {

// The current user: the own user record and the per-account configuration.
// Owned by the composition root; `sharedManager()` reaches it.
class MyUserManager {
 public:
  MyUserManager();
  static MyUserManager& sharedManager();

  // The own user: made empty with the manager and never replaced; its fields
  // are filled and changed by the login, the directory and the settings screens.
  const std::shared_ptr<QZUser>& myUserInfo() const { return myUserInfo_; }

  const std::shared_ptr<UserConfig>& userConfig() const { return userConfig_; }
  void setUserConfig(std::shared_ptr<UserConfig> config);

  // The own account as the per-account folders use it (absent before login).
  OptionalText currentAccount() const { return myUserInfo_->userAccount; }

  // Takes the own user's fields from the login reply: the account with
  // every "%20" read as a blank and lower-cased, the bare server ID, the
  // name with "%20" read as a blank, and the signature ("note"). A login as
  // another account first empties the record, so nothing of the earlier
  // account stays in it; a login of the same account (a reconnect) keeps
  // the rest (password, details), which the details reply then renews.
  void applyLoginReply(const LoginReply& reply);

  // The own user's details from a details reply, by the own record's rules:
  // only values present (texts not empty, sex not 0) replace the record's,
  // and the birthday keeps only its day (a time of day after a blank goes).
  void takeOwnDetails(const QZUser& details);

  // Logging out keeps the record and the configuration until the next login.
  void clean() {}

 private:
  std::shared_ptr<QZUser> myUserInfo_;
  std::shared_ptr<UserConfig> userConfig_;
};

}  // namespace data
