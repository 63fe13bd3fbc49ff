#pragma once
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <string>

#include "core/CmdHelper.h"
#include "data/AccountKey.h"
#include "core/Verbs.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"

namespace screens {

// A change the server took after its request had timed out (and the screen
// had said so): the own record is asked for again ("USIM"), so every view
// of it shows what the server holds. Only while the account that sent it
// is the one logged in.
inline void askOwnRecordAgain(const data::OptionalText& account) {
  const auto& own = data::MyUserManager::sharedManager().myUserInfo()->userAccount;
  if (!data::sameAccount(own, account)) return;
  data::UsersManager::sharedManager().prepareToGetContactInfo(*own);
}

// One profile request through CmdHelper that always ends. The requests of
// one verb go out one at a time for the whole client (core/CmdHelperQueue.h),
// so the reply is this request's own. On the reply `accepted` runs whatever
// became of the screen (the server has taken the change), but only while the
// account that sent it is still the one logged in; then `ended(true, 0)`
// while `screen` lives. An "ERR" naming the verb gives `ended(false, code)`;
// no reply within the time-out, or the connection's end before the reply,
// `ended(false, 0)`; a "CHI" the server takes after that asks for the own
// record again, and a "PSW" it takes after that runs `accepted` all the
// same (the server has the new password: so must the client).
template <typename S>
void sendProfileRequest(const core::KvxCommand& command, S* screen, std::function<void()> accepted,
                        std::function<void(S&, bool, std::int64_t)> ended) {
  auto helper = core::CmdHelper::initWithRequest(command);
  QPointer<S> self(screen);
  const data::OptionalText account = data::MyUserManager::sharedManager().myUserInfo()->userAccount;
  helper->setResponseBlock([self, accepted, ended, account](const core::KvxCommand&) {
    if (accepted && data::sameAccount(data::MyUserManager::sharedManager().myUserInfo()->userAccount, account))
      accepted();
    if (self) ended(*self, true, 0);
  });
  helper->setErrorBlock([self, ended](const core::CmdError& error) {
    if (self) ended(*self, false, error.code);
  });
  auto unanswered = [self, ended] {
    if (self) ended(*self, false, 0);
  };
  helper->setTimeoutBlock(unanswered);
  if (command.cmdName == core::verbs::kCHI)
    helper->setLateReplyBlock([account](const core::KvxCommand&) { askOwnRecordAgain(account); });
  else if (command.cmdName == core::verbs::kPSW)
    helper->setLateReplyBlock([accepted, account](const core::KvxCommand&) {
      if (accepted && data::sameAccount(data::MyUserManager::sharedManager().myUserInfo()->userAccount, account))
        accepted();
    });
  helper->setCancelBlock(unanswered);
  helper->send();
}

}  // namespace screens
