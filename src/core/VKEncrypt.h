#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The password string cipher of the password change "PSW". Same output as
// `Encrypt::encrypt` for every text and key it is given; it has no decryption.
class VKEncrypt {
 public:
  std::optional<std::string> encrypt(std::string_view text, std::string_view key) const;
};

}  // namespace core
