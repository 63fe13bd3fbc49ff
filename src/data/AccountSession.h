#pragma once
#include <string>

#include "core/AccountServices.h"
#include "data/LoginReply.h"

namespace data {

}  // namespace data

namespace core {
class DocumentManager;
class FileManager;
}  // namespace core

namespace data {

class AppPrefsManager;
class ArchiveManager;
class ConversationService;
class DirectoryService;
class MyUserManager;
class QZDAO;

// The data layer's side of a login and of the session's end: the login
// reply into the preferences and the current user, the account folders, the
// store and the configuration, the own user into the directory, the
// directory downloads, the account's end (every way back to the login
// screen) and the clean-up at exit.
class AccountSession : public core::AccountServices {
 public:
  struct Parts {
    AppPrefsManager& prefs;
    MyUserManager& myUser;
    ArchiveManager& archive;
    QZDAO& dao;
    DirectoryService& directory;
    ConversationService& conversations;
    core::FileManager& files;
    core::DocumentManager& documents;
    std::string bundleId;  // sent with the login
  };

  explicit AccountSession(Parts parts) : p_(std::move(parts)) {}

  std::string loginServerIP() const override;
  std::int64_t imServerPort() const override;
  core::KvxCommand loginPacket(const std::string& account, const std::string& encipheredPassword) const override;

  void applyLoginReply(const core::KvxCommand& reply) override;
  std::optional<std::int32_t> openAccount() override;
  void prepareOwnUser(const core::KvxCommand& reply) override;
  void downloadDirectory() override;

  std::optional<std::string> signedInAccount() const override;
  void setBeingMultiLogin() override;
  void updateOwnInfo(const platform::Notification& notification) override;

  // The one place where the signed-in account ends: kick-off, a refused
  // reconnect, logout, or a login as another account while one was still
  // held. The directory's and the conversations' memory of it goes, and
  // its file and document sessions end.
  void endAccount() override;
  void markUnfinishedMessagesFailed() override;

  // Items 2, 3, 4 and 9 and the named properties of a login reply.
  static LoginReply readLoginReply(const core::KvxCommand& reply);

 private:
  Parts p_;
  // The account whose data the managers hold in memory, and the server it
  // signed in to; none after a clean-up.
  OptionalText sessionAccount_;
  std::string sessionServer_;
};

}  // namespace data
