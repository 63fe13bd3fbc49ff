#pragma once
#include <optional>
#include <string>

#include "core/Request.h"

namespace core {

// "LBD": the announcement list of an account.
class RequestLBD : public Request {
 public:
  explicit RequestLBD(const std::string& account);
};

// "SBR": mark an announcement read for the own account (no reply is handled).
class RequestSBR : public Request {
 public:
  RequestSBR(const std::string& annID, const std::optional<std::string>& loginName,
             const std::optional<std::string>& userName);
};

// "RBD": one announcement with its text and attachments, asked for by the
// own user (`myAccount`, `myName`).
class RequestRBD : public Request {
 public:
  RequestRBD(const std::string& annID, const std::optional<std::string>& myAccount,
             const std::optional<std::string>& myName);
};

}  // namespace core
