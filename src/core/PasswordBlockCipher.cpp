/*
 * Turns a password into the server's enciphered text. The bytes are written as lower-case hex
 * digits, and `blocks` runs each 8-digit block through `subkeys`, `plus`, `xorDigits` and `rot`,
 * working digit by digit on UTF-16 hex texts. `digitValue` and `writeDigit` are the only places
 * where the two flavors differ. The result is the enciphered digits followed by the original byte
 * count.
 */
#include "core/PasswordBlockCipher.h"

#include <cstdio>
#include <vector>

#include "core/Utf16.h"
#include "platform/Logger.h"

namespace core {

namespace {

std::u16string ascii16(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string hexOf(std::uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return ascii16(buf);
}

// Puts the half's last two digits before its first two (its two bytes swap).
std::u16string rot(std::u16string_view h) {
  // A half shorter than two digits is returned unchanged.
  if (h.size() < 2) return std::u16string(h);
  return std::u16string(h.substr(h.size() - 2)) + std::u16string(h.substr(0, h.size() - 2));
}

}  // namespace

// With Encrypt, a character outside 0-9, a-f and A-F gives its code minus 48, cut to 16 bits. With
// VKEncrypt every such character reads as 16.
std::uint32_t PasswordBlockCipher::digitValue(char16_t c) const {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (flavor_ == Flavor::VKEncrypt) return 16;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return static_cast<std::uint16_t>(c - 48);
}

// VKEncrypt always writes exactly one digit, with '0' for 16 or more. Encrypt writes the full hex
// form, which may be several digits.
std::u16string PasswordBlockCipher::writeDigit(std::uint32_t value) const {
  if (flavor_ == Flavor::VKEncrypt) {
    static const char16_t* table = u"0123456789abcdef";
    return std::u16string(1, value < 16 ? table[value] : u'0');
  }
  return hexOf(value);
}

// The result always has the length of `a`, and a missing digit of `b` counts as 0. For example,
// "00ff" plus "0001": f+1 gives 0 carry 1, then f+0+1 gives 0 carry 1, then 1, then 0, so the
// result is "0100".
std::u16string PasswordBlockCipher::plus(std::u16string_view a, std::u16string_view b) const {
  // From the last digit to the first; the carry out of the first is dropped.
  std::vector<std::u16string> digits(a.size());
  std::uint32_t carry = 0;
  for (std::size_t k = a.size(); k-- > 0;) {
    std::uint32_t sum = digitValue(a[k]) + (k < b.size() ? digitValue(b[k]) : 0) + carry;
    digits[k] = writeDigit(sum % 16);
    carry = sum / 16;
  }
  std::u16string out;
  for (auto& d : digits) out += d;
  return out;
}

std::u16string PasswordBlockCipher::xorDigits(std::u16string_view a, std::u16string_view b) const {
  std::u16string out;
  // Works digit by digit over `a`'s length, and each missing digit of `b` counts as 0.
  for (std::size_t k = 0; k < a.size(); ++k) out += writeDigit(digitValue(a[k]) ^ (k < b.size() ? digitValue(b[k]) : 0));
  return out;
}

std::optional<std::array<std::u16string, 4>> PasswordBlockCipher::subkeys(std::u16string_view key) const {
  if (key.empty()) return std::nullopt;
  // The key is repeated and cut to 8 code units. "ab" becomes "abababab", and its hex
  // "6162616261626162" becomes "1626162616261626" after the first digit moves to the end.
  std::u16string k(key);
  while (k.size() < 8) k += key;
  k.resize(8);
  std::u16string hex;
  for (char16_t c : k) hex += hexOf(c);
  // A code unit above 0xff gives more than two hex digits, making `hex` longer than 16. Only
  // Encrypt's last subkey takes that remainder.
  hex = hex.substr(1) + hex.substr(0, 1);
  auto part = [&](std::size_t from, std::size_t len) {
    // A subkey beyond the end of a short `hex` is empty, and `plus` then adds nothing.
    return from < hex.size() ? hex.substr(from, len) : std::u16string();
  };
  std::array<std::u16string, 4> out{part(0, 4), part(4, 4), part(8, 4),
                                    flavor_ == Flavor::VKEncrypt ? part(12, 4) : part(12, std::u16string::npos)};
  return out;
}

std::optional<std::u16string> PasswordBlockCipher::blocks(std::u16string_view digits, std::u16string_view key) const {
  auto keys = subkeys(key);
  if (!keys) return std::nullopt;
  const auto& [k0, k1, k2, k3] = *keys;
  auto operation = [&](std::u16string& L, std::u16string& R, const std::u16string& ka, const std::u16string& kb) {
    L = xorDigits(L, plus(R, ka));
    R = xorDigits(R, plus(L, kb));
  };
  auto exchange = [&](std::u16string& L, std::u16string& R) {
    std::u16string l = rot(R), r = rot(L);
    L = std::move(l);
    R = std::move(r);
  };
  std::u16string out;
  // `encryptText` always gives a multiple of 8 digits, so no block of its text is dropped.
  for (std::size_t b = 0; b + 8 <= digits.size(); b += 8) {
    std::u16string L(digits.substr(b, 4)), R(digits.substr(b + 4, 4));
    operation(L, R, k0, k1);
    exchange(L, R);
    operation(L, R, k2, k3);
    exchange(L, R);
    operation(L, R, k3, k2);
    exchange(L, R);
    operation(L, R, k1, k0);
    // The halves come out in swapped order, R then L. This is what lets the same routine run with
    // the same key order to take a block back.
    out += R;
    out += L;
  }
  return out;
}

std::optional<std::string> PasswordBlockCipher::encryptText(std::string_view text, std::string_view key) const {
  if (key.empty()) return std::nullopt;
  if (text.empty()) return std::string();
  std::size_t n = text.size();
  if (n > kMaxPlainBytes) {
    LOG_ERROR("password text of " << n << " bytes is too long to encipher");
    return std::nullopt;
  }
  std::string padded(text);
  while (padded.size() % 4 != 0) padded += '0';
  static const char* hex = "0123456789abcdef";
  std::u16string digits;
  for (unsigned char c : padded) {
    digits += static_cast<char16_t>(hex[c >> 4]);
    digits += static_cast<char16_t>(hex[c & 15]);
  }
  auto e = blocks(digits, utf8ToUtf16(key));
  if (!e) return std::nullopt;
  char suffix[8];
  // The count is of the bytes before padding, so "abcde" ends in "05". The limit of 99 keeps it at
  // two digits.
  std::snprintf(suffix, sizeof suffix, "%02zu", n);
  return utf16ToUtf8(*e) + suffix;
}

}  // namespace core
