/*
 * Encrypts text with a key through one shared PasswordBlockCipher of the VKEncrypt flavor, built
 * on first use.
 */
#include "core/VKEncrypt.h"

#include "core/PasswordBlockCipher.h"

namespace core {

std::optional<std::string> VKEncrypt::encrypt(std::string_view text, std::string_view key) const {
  static const PasswordBlockCipher cipher(PasswordBlockCipher::Flavor::VKEncrypt);
  return cipher.encryptText(text, key);
}

}  // namespace core
