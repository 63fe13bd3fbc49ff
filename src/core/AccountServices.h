#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/KvxCommand.h"
#include "platform/NotificationCenter.h"

namespace core {

// What the connection manager and the application delegate do to the data
// layer (preferences, current user, account folders, store, directory and
// conversation managers). The data layer implements it; the composition root
// hands it over.
class AccountServices {
 public:
  virtual ~AccountServices() = default;

  // The server the next login connects to (the in-memory preferences).
  virtual std::string loginServerIP() const = 0;
  virtual std::int64_t imServerPort() const = 0;
  // The login command for the account (already cut before "@") and the
  // enciphered password.
  virtual KvxCommand loginPacket(const std::string& account, const std::string& encipheredPassword) const = 0;

  // The login reply, in this order: records, preferences and current user
  // (`applyLoginReply`); the account folders, store and configuration
  // (`openAccount`: nothing, or the failure's `LoginErrorCode`); the own user
  // in the directory and the request for its details (`prepareOwnUser`); the
  // directory downloads (`downloadDirectory`). The reply has at least ten items.
  virtual void applyLoginReply(const KvxCommand& reply) = 0;
  virtual std::optional<std::int32_t> openAccount() = 0;
  virtual void prepareOwnUser(const KvxCommand& reply) = 0;
  virtual void downloadDirectory() = 0;

  // The account signed in, as the login reply named it (lower case);
  // nothing before a login reply.
  virtual std::optional<std::string> signedInAccount() const { return std::nullopt; }

  // The account was used on another device.
  virtual void setBeingMultiLogin() = 0;
  // "kUserInfoFinishNotification": refresh the own user from its details.
  virtual void updateOwnInfo(const platform::Notification& notification) = 0;

  // The signed-in account ended, whichever way leads back to the login
  // screen (logout, kick-off, a refused reconnect): its directory and
  // conversations leave memory, and its file and document sessions end, so
  // nothing of its connections is written or recorded afterwards and the
  // next account starts afresh.
  virtual void endAccount() = 0;
  // Termination: messages still being sent or loaded become failed.
  virtual void markUnfinishedMessagesFailed() = 0;
};

}  // namespace core
