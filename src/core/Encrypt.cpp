/*
 * Wraps one shared `PasswordBlockCipher` in encrypt mode. `encrypt` hands straight to it.
 * `decrypt` splits off the two-digit byte count at the end, runs the cipher's block step over the
 * rest, reads that many hex-digit pairs as bytes, and keeps the result only if it is valid UTF-8.
 */
#include "core/Encrypt.h"

#include "core/KvxBaseFun.h"
#include "core/PasswordBlockCipher.h"
#include "core/Utf16.h"
#include "platform/Text.h"

namespace core {

namespace {
const PasswordBlockCipher& cipher() {
  // A function-local static, built once on first use and shared by every call and both directions.
  static const PasswordBlockCipher c(PasswordBlockCipher::Flavor::Encrypt);
  return c;
}
}  // namespace

std::optional<std::string> Encrypt::encrypt(std::string_view text, std::string_view keyStr) const {
  return cipher().encryptText(text, keyStr);
}

std::uint32_t Encrypt::hexStrToDec(char16_t high, char16_t low) {
  // Two cipher digits make one byte value: 16 times the high digit's value plus the low digit's
  // value.
  return 16 * cipher().digitValue(high) + cipher().digitValue(low);
}

std::string Encrypt::decrypt(std::string_view text, std::string_view keyStr) const {
  std::u16string units = utf8ToUtf16(text);
  if (units.size() < 2) return {};
  // The last two units are the byte count; for example, a text ending in "05" gives n = 5, and
  // only the units before the suffix go to the cipher.
  std::int64_t n = KvxBaseFun::integerValue(utf16ToUtf8(units.substr(units.size() - 2)));
  if (n < 0) return {};
  auto d = cipher().blocks(std::u16string_view(units).substr(0, units.size() - 2), utf8ToUtf16(keyStr));
  // Each byte needs two digits, so fewer than 2n digits gives the empty text.
  if (!d || d->size() < static_cast<std::size_t>(2 * n)) return {};
  std::string bytes;
  for (std::int64_t i = 0; i < n; ++i)
    bytes += static_cast<char>(hexStrToDec((*d)[2 * i], (*d)[2 * i + 1]) & 0xFF);
  // Output that is not valid UTF-8 gives the empty text rather than the raw bytes.
  return platform::checkUtf8(bytes) == platform::Utf8Status::Valid ? bytes : std::string();
}

}  // namespace core
