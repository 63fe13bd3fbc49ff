/*
 * Turns login failure codes into string-table keys and into the text the user reads, and tells
 * whether a code rejects the credentials.
 */
#include "core/LoginErrorCodes.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace core {

std::string loginErrorTextKey(std::int32_t code) {
  switch (code) {
    case LoginErrorCodeUnreadableReply: return texts::kUnreadableLoginReply;
    case LoginErrorCodeUnusableAccount: return texts::kInvalidAccountFolder;
    case LoginErrorCodeAccountFolder: return texts::kCannotCreateAccountFolder;
    case LoginErrorCodeAccountDatabase: return texts::kAccountDatabaseUnavailable;
    case LoginErrorCodeUnusablePassword: return texts::kPasswordNotUsable;
    // Any other code, including 0 and the server's positive ones, becomes its decimal text, e.g.
    // 500 -> "500".
    default: return std::to_string(code);
  }
}

std::string loginErrorText(std::int32_t code) {
  const std::string key = loginErrorTextKey(code);
  const auto& strings = platform::LocalizedStrings::shared();
  // Only a positive code with no entry of its own, in a table that has the code-naming sentence,
  // is wrapped in that sentence.
  const bool named = code > 0 && !strings.hasEntry(key) && strings.hasEntry(texts::kLoginRefusedWithCode);
  return named ? platform::localizedWithCode(texts::kLoginRefusedWithCode, key) : platform::localized(key);
}

bool loginErrorRejectsCredentials(std::int32_t code) { return code == LoginErrorCodeWrongCredentials; }

}  // namespace core
