#include "core/LoginErrorCodes.h"

#include "core/UserTexts.h"

namespace core {

std::string loginErrorTextKey(std::int32_t code) {
  switch (code) {
    case LoginErrorCodeUnreadableReply: return texts::kUnreadableLoginReply;
    case LoginErrorCodeUnusableAccount: return texts::kInvalidAccountFolder;
    case LoginErrorCodeAccountFolder: return texts::kCannotCreateAccountFolder;
    case LoginErrorCodeAccountDatabase: return texts::kAccountDatabaseUnavailable;
    case LoginErrorCodeUnusablePassword: return texts::kPasswordNotUsable;
    default: return std::to_string(code);
  }
}

bool loginErrorRejectsCredentials(std::int32_t code) { return code == LoginErrorCodeWrongCredentials; }

}  // namespace core
