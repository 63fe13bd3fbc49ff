#pragma once
#include <optional>
#include <string>
#include <vector>

#include "core/Request.h"
#include "core/RequestFields.h"

namespace core {

// Requests about personal-contact categories and presence.

// "AUI" user ID, category type, category ID: add a user to a category.
class RequestrAUI : public Request {
 public:
  RequestrAUI(const WireUser& user, const std::optional<std::string>& orgType,
              const std::optional<std::string>& orgID, const std::string& viewID);
};

// "REM" user ID, category type, category ID: remove a user from a category.
class RequestRREM : public Request {
 public:
  RequestRREM(const WireUser& user, const std::optional<std::string>& orgType,
              const std::optional<std::string>& orgID, const std::string& viewID);
};

// "RUS": the online states of users, their accounts joined by ";" in the
// body. A user without an account adds no entry.
class RequestRUS : public Request {
 public:
  explicit RequestRUS(const std::vector<std::optional<std::string>>& accounts);
};

}  // namespace core
