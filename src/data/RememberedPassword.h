#pragma once
#include <functional>
#include <optional>
#include <string>

#include "data/RecordTypes.h"
#include "platform/SecretStore.h"

namespace data {

// The remembered login password, kept in the SecretStore (the desktop
// keyring), never in the preferences file. It is remembered together with
// the server and the account it was used for and given back only for that
// server and that account, so neither a changed server address nor another
// account ever receives it. A record written before accounts were kept
// names none: it is the password of the account the preferences name, and
// the next successful login writes it again with its account.
class RememberedPassword {
 public:
  explicit RememberedPassword(platform::SecretStore& secrets) : secrets_(secrets) {}

  // `done(false)` when no keyring took it; the record kept for that server
  // (another account's, or an older password) is then removed, so it never
  // stands in for this one.
  void remember(const std::string& password, const std::string& serverIP, const std::string& serverPort,
                const std::string& account, std::function<void(bool)> done = {});
  // The password remembered for this server, port and account, else
  // nothing. A record that names no account answers for any account: ask
  // only for the one the preferences name.
  void recall(const std::string& serverIP, const std::string& serverPort, const std::string& account,
              std::function<void(std::optional<std::string>)> done);
  // The password changed on the server: where one is remembered for this
  // server and account, `password` takes its place (with the account).
  void renew(const std::string& password, const std::string& serverIP, const std::string& serverPort,
             const std::string& account);
  void forget(std::function<void(bool)> done = {});

  struct Record {
    std::string serverIP;
    std::string serverPort;
    OptionalText account;  // none in a record of the older form
    std::string password;
  };
  static std::string encode(const Record& record);
  static std::optional<Record> decode(const std::string& secret);
  // Same host (letter case aside) and same port number.
  static bool sameServer(const Record& record, const std::string& serverIP, const std::string& serverPort);
  // The same server, and the same account (before any "@domain", letter
  // case aside) unless the record names none.
  static bool isFor(const Record& record, const std::string& serverIP, const std::string& serverPort,
                    const std::string& account);

 private:
  platform::SecretStore& secrets_;
};

}  // namespace data
