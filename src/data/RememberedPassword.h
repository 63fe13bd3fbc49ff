#pragma once
#include <functional>
#include <optional>
#include <string>

#include "platform/SecretStore.h"

namespace data {

// The remembered login password, kept in the SecretStore (the desktop
// keyring), never in the preferences file. It is remembered together with
// the server it was used for and given back only for that server, so a
// changed server address never receives it.
class RememberedPassword {
 public:
  explicit RememberedPassword(platform::SecretStore& secrets) : secrets_(secrets) {}

  // `done(false)` when no keyring took it.
  void remember(const std::string& password, const std::string& serverIP, const std::string& serverPort,
                std::function<void(bool)> done = {});
  // The password remembered for this server and port, else nothing.
  void recall(const std::string& serverIP, const std::string& serverPort,
              std::function<void(std::optional<std::string>)> done);
  void forget(std::function<void(bool)> done = {});

  struct Record {
    std::string serverIP;
    std::string serverPort;
    std::string password;
  };
  static std::string encode(const Record& record);
  static std::optional<Record> decode(const std::string& secret);
  // Same host (letter case aside) and same port number.
  static bool sameServer(const Record& record, const std::string& serverIP, const std::string& serverPort);

 private:
  platform::SecretStore& secrets_;
};

}  // namespace data
