#include "screens/settings/AvatarReplacement.h"

#include <filesystem>
#include <map>

#include "core/AppDelegate.h"
#include "core/CmdHelper.h"
#include "core/NotificationNames.h"
#include "core/ProfileRequests.h"
#include "core/SharedInstance.h"
#include "core/TextExtensions.h"
#include "data/AccountKey.h"
#include "data/ArchiveManager.h"
#include "data/AvatarCache.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"
#include "platform/Files.h"
#include "platform/Logger.h"
#include "screens/settings/ProfileRequest.h"

namespace screens {

namespace {

// The own avatar name in the own record and in the directory's copy of it.
void setOwnAvatarName(const std::string& account, const data::OptionalText& name) {
  data::MyUserManager::sharedManager().myUserInfo()->avatarName = name;
  auto& users = data::UsersManager::sharedManager().usersDict();
  auto it = users.find(account);
  if (it != users.end() && it->second) it->second->avatarName = name;
}

}  // namespace

std::string AvatarReplacement::localFileName(const std::string& uuid, const std::string& time) {
  return uuid + "_" + time + ".jpg";
}

std::string AvatarReplacement::serverFileName(const std::string& uuid, const std::string& time) {
  return "{" + uuid + "_" + time + "}.jpg";
}

AvatarReplacement::Start AvatarReplacement::replace(std::string jpegBytes, Done done) {
  // "UPF" leaves only while online; queued offline it would be dropped
  // while the new name stayed.
  if (core::SharedInstance<core::AppDelegate>::get()->userStatus() != core::UserStatusOnline) return Start::Offline;
  const auto& me = data::MyUserManager::sharedManager().myUserInfo();
  const std::string account = me->userAccount.value_or("");
  auto& archive = data::ArchiveManager::sharedManager();
  const auto fileFolder = archive.absoluteFilePath();
  const auto avatarFolder = archive.absoluteAvatarPath();
  if (account.empty() || !fileFolder || !avatarFolder) return Start::NoAccountFolder;

  const std::filesystem::path localPath = *fileFolder / localFileName(core::uuidString(), core::stringForDate());
  const std::string serverName = serverFileName(core::uuidString(), core::stringForDate());
  const std::string newAvatarName = kServerNamePrefix + serverName;
  const auto cacheKey = data::AvatarCache::cacheKey(account, newAvatarName);
  if (!cacheKey) return Start::NotWritten;
  const std::filesystem::path cachedCopy = *avatarFolder / *cacheKey;
  if (!data::ArchiveManager::makeSurePathExists(*fileFolder) || !platform::writeFileAtomically(localPath, jpegBytes) ||
      !data::ArchiveManager::makeSurePathExists(*avatarFolder) ||
      !platform::writeFileAtomically(cachedCopy, jpegBytes)) {
    LOG_WARN("avatar: the picture could not be written");
    return Start::NotWritten;
  }

  auto helper = core::CmdHelper::initWithRequest(core::RequestUPF(localPath.string(), serverName, std::move(jpegBytes)).kvxCmd);
  // The name changes when the upload leaves: a second change waits for the
  // first one's answer, so it puts back what that answer left.
  auto previous = std::make_shared<data::OptionalText>();
  helper->setStartBlock([account, newAvatarName, previous] {
    *previous = data::MyUserManager::sharedManager().myUserInfo()->avatarName;
    setOwnAvatarName(account, newAvatarName);
    // The cache loads its copy and tells every view of the own avatar.
    data::UsersManager::sharedManager().avatarWithAccountAndAvaterName(account, newAvatarName);
  });
  auto refused = [account, previous, newAvatarName, cachedCopy, done] {
    // Only when nothing replaced the avatar since.
    if (data::MyUserManager::sharedManager().myUserInfo()->avatarName == newAvatarName)
      setOwnAvatarName(account, *previous);
    std::error_code ignored;
    std::filesystem::remove(cachedCopy, ignored);
    if (done) done(false);
  };
  helper->setResponseBlock([account, newAvatarName, done](const core::KvxCommand&) {
    // Taken: the server holds this picture now, whatever an earlier answer
    // said, and the stored directory keeps the new name too (while the
    // account that sent it is still the one logged in).
    if (data::sameAccount(data::MyUserManager::sharedManager().myUserInfo()->userAccount, account)) {
      setOwnAvatarName(account, newAvatarName);
      data::UsersManager::sharedManager().refreshOwnRecord();
    }
    if (done) done(true);
  });
  helper->setErrorBlock([refused](const core::CmdError&) { refused(); });
  helper->setTimeoutBlock(refused);
  // Taken after all: the server's own record tells which avatar it holds.
  helper->setLateReplyBlock([account](const core::KvxCommand&) { askOwnRecordAgain(account); });
  helper->setCancelBlock(refused);
  helper->send();
  return Start::Sent;
}

}  // namespace screens
