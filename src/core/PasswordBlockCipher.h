#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace core {

// The block routine shared by the two password ciphers (`Encrypt`,
// `VKEncrypt`): a four-round Feistel network over texts of hexadecimal digits,
// blocks of 8 digits, with four 4-digit subkeys taken from the key text. With
// its key order the routine is its own inverse. The two ciphers differ only in
// how they read and write a digit outside 0-9a-f and in the length of the last
// subkey, which never matters for the texts they are given.
class PasswordBlockCipher {
 public:
  enum class Flavor { Encrypt, VKEncrypt };

  // Texts of 100 bytes or more get a length suffix the reader cannot take
  // back, so they are refused.
  static constexpr std::size_t kMaxPlainBytes = 99;

  explicit PasswordBlockCipher(Flavor flavor) : flavor_(flavor) {}

  // Nothing when the key text is empty.
  std::optional<std::array<std::u16string, 4>> subkeys(std::u16string_view key) const;
  // Applies the routine to every complete block of 8 digits; a trailing
  // partial block is dropped.
  std::optional<std::u16string> blocks(std::u16string_view digits, std::u16string_view key) const;

  // The whole encryption: pad with "0" bytes to a multiple of 4, write as hex,
  // run the blocks, append the byte count as two digits. Nothing for an empty
  // key text or a text of more than `kMaxPlainBytes` bytes.
  std::optional<std::string> encryptText(std::string_view text, std::string_view key) const;

  std::uint32_t digitValue(char16_t c) const;
  std::u16string writeDigit(std::uint32_t value) const;
  std::u16string plus(std::u16string_view a, std::u16string_view b) const;
  std::u16string xorDigits(std::u16string_view a, std::u16string_view b) const;

 private:
  Flavor flavor_;
};

}  // namespace core
