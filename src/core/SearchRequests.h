#pragma once
#include <string>
#include <string_view>

#include "core/Request.h"

namespace core {

// "SHO" search text, "1": search the server's user directory by text.
class RequestSHO : public Request {
 public:
  // The flag is not sent: the server takes "1" always.
  RequestSHO(const std::string& searchText, const std::string& flag);
};

// "SHU": contact search by a condition in the server's SQL dialect.
class RequestSHU : public Request {
 public:
  // The type name that selects the phone columns (a search text starting with a digit).
  static constexpr const char* kPhoneSearchType = "NSNumber";

  RequestSHU(const std::string& account, const std::string& userName, const std::string& condition);

  // The "Where" condition for a search text: a prefix match on the phone
  // columns for `kPhoneSearchType`, otherwise on the login name, the name and
  // the two spellings. The text sits inside SQL string literals, so every "'"
  // in it is doubled and control characters are dropped: it cannot end the
  // literal.
  static std::string searchCondition(std::string_view searchText, std::string_view stringType);
  // The search text as it goes inside a literal.
  static std::string sqlLiteralText(std::string_view searchText);
};

}  // namespace core
