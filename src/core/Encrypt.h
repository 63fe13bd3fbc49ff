#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The password string cipher of the login command: hex digits of the padded
// UTF-8 bytes through `PasswordBlockCipher`, then the byte count as two digits.
class Encrypt {
 public:
  // The empty text for an empty text; nothing for a text of 100 bytes or more
  // (its length would not fit the two-digit suffix) or an empty key text.
  std::optional<std::string> encrypt(std::string_view text, std::string_view keyStr) const;
  // The empty text when the input is shorter than 2, too short for its
  // announced length, or does not decode to UTF-8.
  std::string decrypt(std::string_view text, std::string_view keyStr) const;

  static std::uint32_t hexStrToDec(char16_t high, char16_t low);
};

}  // namespace core
