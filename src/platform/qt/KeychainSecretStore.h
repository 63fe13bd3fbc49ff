#pragma once
#include "platform/SecretStore.h"

namespace platform::qt {

// The desktop keyring through QtKeychain (libsecret / KWallet). When no
// keyring answers, writes report false and nothing is stored anywhere else.
class KeychainSecretStore : public SecretStore {
 public:
  explicit KeychainSecretStore(std::string service = "KorvexIM") : service_(std::move(service)) {}
  void write(const std::string& key, const std::string& secret, WriteDone done) override;
  void read(const std::string& key, ReadDone done) override;
  void remove(const std::string& key, WriteDone done) override;

 private:
  std::string service_;
};

}  // namespace platform::qt
