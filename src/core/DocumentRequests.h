#pragma once
#include <string>
#include <string_view>

#include "core/KvxCommand.h"

namespace core {

// The document server's requests. Each builds its command in its
// constructor and hands it out as `kvxCmd`; property names are written as
// the server spells them, and every request carries platform "4".

// Login: "DUSE" "L" "NON" account password.
class RequestDUSE {
 public:
  RequestDUSE(const std::string& account, const std::string& password);
  KvxCommand kvxCmd;

  // The account as the server reads it: percent-escaped in GB18030 bytes, so
  // letters, digits and "-._~" stay and everything else, "+" included,
  // becomes "%" and two upper-case hex digits.
  static std::string escapeAccount(std::string_view utf8Account);
};

// The root folders.
class RequestDLRI {
 public:
  RequestDLRI(const std::string& account, const std::string& rootType, const std::string& roles);
  KvxCommand kvxCmd;
};

// The children of a folder.
class RequestDLSD {
 public:
  RequestDLSD(const std::string& objID, const std::string& classID);
  KvxCommand kvxCmd;
};

// The rights of one folder.
class RequestDGIA {
 public:
  RequestDGIA(const std::string& objID, const std::string& classID, const std::string& userID,
              const std::string& roles);
  KvxCommand kvxCmd;
};

// A document's bytes.
class RequestDDNF {
 public:
  RequestDDNF(const std::string& rootID, const std::string& classID, const std::string& objID,
              const std::string& userName, const std::string& userID, const std::string& flag);
  KvxCommand kvxCmd;
};

// A message's file from the document server (not sent by the client today).
class RequestDNF {
 public:
  RequestDNF(const std::string& messageID, const std::string& fileName);
  KvxCommand kvxCmd;
};

}  // namespace core
