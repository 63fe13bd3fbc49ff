#include "data/AccountSession.h"

#include <map>

#include "core/DocumentManager.h"
#include "core/FileManager.h"
#include "core/LoginErrorCodes.h"
#include "core/PackParse.h"
#include "core/ServerAddress.h"
#include "data/AccountKey.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/DirectoryService.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "platform/Logger.h"

namespace data {

std::string AccountSession::loginServerIP() const { return p_.prefs.loginServerIP.value_or(""); }

std::int64_t AccountSession::imServerPort() const { return p_.prefs.imServerPort; }

core::KvxCommand AccountSession::loginPacket(const std::string& account, const std::string& encipheredPassword) const {
  return core::PackParse::loginPacket(account, encipheredPassword, p_.bundleId, p_.prefs.deviceToken);
}

LoginReply AccountSession::readLoginReply(const core::KvxCommand& reply) {
  LoginReply r;
  r.userServerId = reply.GetParam(2);
  r.account = reply.GetParam(3);
  r.name = reply.GetParam(4);
  r.itemIndex = reply.GetParam(9);
  r.properties = reply.dicProperty;
  return r;
}

void AccountSession::applyLoginReply(const core::KvxCommand& reply) {
  LoginReply r = readLoginReply(reply);
  // Another account's data never stays in memory for this one, nor that of
  // the same account name on another server (its store is still the open
  // one, so its unfinished sends are marked there).
  OptionalText account = r.account ? OptionalText(LoginReply::ownAccountForm(*r.account)) : std::nullopt;
  if (sessionAccount_ &&
      (!sameAccount(sessionAccount_, account) || !core::serveraddress::sameServer(sessionServer_, loginServerIP())))
    endAccount();
  p_.prefs.applyLoginReply(r.properties);
  p_.myUser.applyLoginReply(r);
}

std::optional<std::int32_t> AccountSession::openAccount() {
  // The account's folder is the one of the server it signed in to.
  const std::string server = loginServerIP();
  auto folders = p_.archive.prepareAccountFolders(server);
  if (!folders) {
    LOG_WARN("login: " << folders.message);
    return folders.error == AccountFolderError::UnusableName ? core::LoginErrorCodeUnusableAccount
                                                             : core::LoginErrorCodeAccountFolder;
  }
  const auto folder = p_.archive.absoluteDataPath();
  if (!folder || !p_.dao.initDatabaseInFolder(*folder)) {
    LOG_WARN("login: the account database could not be opened: " << p_.dao.lastOpenError());
    return core::LoginErrorCodeAccountDatabase;
  }
  // Only now, with the store open: its exclusive lock holds the account's
  // folders for this program. A program that cannot open it (another one
  // has it) has failed above and takes nothing from them.
  p_.archive.removeLeftTemporaryFiles();
  p_.archive.restoreUserConfig();
  // A session starts: what the file and document clients were asked for
  // since the last one ended is not done for this one.
  if (!sessionAccount_) {
    p_.files.beginAccountSession();
    p_.documents.beginAccountSession();
  }
  // The stored conversations are held before the main screen shows, so the
  // list, its counts and the confirmations of their messages find them.
  p_.conversations.loadAllConversation();
  sessionAccount_ = p_.myUser.currentAccount();
  sessionServer_ = server;
  // Signed in again: a kick-off by another device no longer holds back a
  // later login screen's automatic login.
  p_.prefs.isBeingMultiLogin = false;
  return std::nullopt;
}

void AccountSession::prepareOwnUser(const core::KvxCommand& reply) {
  p_.directory.storeUser(readLoginReply(reply).directoryUser());
  p_.directory.prepareToGetContactInfo(p_.myUser.currentAccount().value_or(""));
}

void AccountSession::downloadDirectory() {
  p_.directory.setIsDownloadContactInfo(true);
  p_.directory.prepareToGetDeptList();
  p_.directory.prepareToGetRosterList();
  p_.directory.loadAllGroupAndUser();
  p_.directory.prepareToGetGroupList();
}

std::optional<std::string> AccountSession::signedInAccount() const { return p_.myUser.currentAccount(); }

void AccountSession::setBeingMultiLogin() { p_.prefs.isBeingMultiLogin = true; }

void AccountSession::updateOwnInfo(const platform::Notification& notification) {
  // The directory's object: account -> its record (core/NotificationNames.h).
  const auto* users = platform::objectAs<std::map<std::string, std::shared_ptr<QZUser>>>(notification);
  if (!users || users->empty()) return;
  const auto& [account, user] = *users->begin();
  if (!user || !sameAccount(account, p_.myUser.myUserInfo()->userAccount)) return;
  p_.myUser.takeOwnDetails(*user);
}

void AccountSession::endAccount() {
  // The connections first: nothing they still bring is written or recorded
  // for the account once its memory has gone.
  p_.files.endAccountSession();
  p_.documents.endAccountSession();
  p_.directory.cleanup();
  p_.conversations.clean();
  sessionAccount_.reset();
  sessionServer_.clear();
}

void AccountSession::markUnfinishedMessagesFailed() {
  if (p_.dao.isOpen()) p_.dao.updateAllUploadingMsgToFailed();
}

}  // namespace data
