#pragma once
#include <string>

#include "platform/Clock.h"
#include "platform/SecretStore.h"

namespace platform::qt {

// The desktop keyring through QtKeychain (libsecret / KWallet). When no
// keyring answers, writes report false and nothing is stored anywhere else.
// A keyring that never answers (a D-Bus session that hangs, a prompt left
// open) counts as none after `timeout`; a late answer is then ignored.
class KeychainSecretStore : public SecretStore {
 public:
  static constexpr Duration kDefaultTimeout{10000};

  explicit KeychainSecretStore(std::string service = "KorvexIM", Duration timeout = kDefaultTimeout)
      : service_(std::move(service)), timeout_(timeout) {}
  void write(const std::string& key, const std::string& secret, WriteDone done) override;
  void read(const std::string& key, ReadDone done) override;
  void remove(const std::string& key, WriteDone done) override;

 private:
  std::string service_;
  Duration timeout_;
};

}  // namespace platform::qt
