/*
 * Implements the message cipher: an RC4 variant and a repeating-key XOR, both keyed by the low
 * byte of each UTF-16 unit of a key text. Subjects and the enmap are RC4-enciphered and then
 * Base64-encoded; decoding reverses both steps and yields empty text on bad Base64 or on output
 * that is not UTF-8. Bodies use the XOR under the fixed content key when sent and under a key the
 * caller gives when received.
 */
#include "core/MessageEncryption.h"

#include <cstdint>
#include <vector>

#include "core/Utf16.h"
#include "platform/Text.h"

namespace core {

namespace {

// Key bytes: the low 8 bits of each UTF-16 unit of the key text.
std::vector<std::uint8_t> lowBytesOfUnits(std::string_view text) {
  // Non-ASCII characters lose their high byte, e.g. U+4E2D contributes 0x2D; a character outside
  // the BMP becomes two units and so contributes two bytes.
  std::u16string units = utf8ToUtf16(text);
  std::vector<std::uint8_t> out;
  out.reserve(units.size());
  for (char16_t u : units) out.push_back(static_cast<std::uint8_t>(u & 0xFF));
  return out;
}

std::string rc4(std::string_view input, std::string_view keyText) {
  std::vector<std::uint8_t> key = lowBytesOfUnits(keyText);
  std::string out(input);
  // An empty key leaves the bytes unchanged, which also keeps the modulo below from dividing by
  // zero.
  if (key.empty()) return out;
  std::uint8_t s[256];
  for (int i = 0; i < 256; ++i) s[i] = static_cast<std::uint8_t>(i);
  std::uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // Key scheduling repeats the key bytes cyclically over the 256 steps, and uint8 arithmetic
    // wraps j modulo 256.
    j = static_cast<std::uint8_t>(j + s[i] + key[static_cast<std::size_t>(i) % key.size()]);
    std::swap(s[i], s[j]);
  }
  std::uint8_t i = 0;
  j = 0;
  for (char& c : out) {
    i = static_cast<std::uint8_t>(i + 1);
    j = static_cast<std::uint8_t>(j + s[i]);
    std::uint8_t k = s[static_cast<std::uint8_t>(s[i] + s[j])];  // read before the swap
    std::swap(s[i], s[j]);
    c = static_cast<char>(static_cast<std::uint8_t>(c) ^ k);
  }
  return out;
}

std::string utf8OrEmpty(std::string bytes) {
  // Invalid UTF-8 is discarded whole rather than repaired.
  return platform::checkUtf8(bytes) == platform::Utf8Status::Valid ? bytes : std::string();
}

}  // namespace

std::string MessageEncryption::GetSubKey() { return "RZNV%LoopBin"; }
std::string MessageEncryption::GetConKey() { return "RZNV%QsLow"; }
std::string MessageEncryption::GetConKeyKey() { return "RZNV%QsLowGardenia"; }

// Enciphering and deciphering XOR with the same keystream, so both call rc4.
std::string MessageEncryption::RC4Encode(std::string_view text, std::string_view key) { return rc4(text, key); }
std::string MessageEncryption::RC4Decode(std::string_view bytes, std::string_view key) { return rc4(bytes, key); }

std::string MessageEncryption::JMContentEncryption(std::string_view bytes, std::string_view keyText) {
  std::string out(bytes);
  std::vector<std::uint8_t> key = lowBytesOfUnits(keyText);
  if (key.empty()) return out;
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = static_cast<char>(static_cast<std::uint8_t>(out[i]) ^ key[i % key.size()]);
  return out;
}

std::string MessageEncryption::EncodeSubject(std::string_view subject) {
  return platform::base64Encode(RC4Encode(subject, GetSubKey()));
}

std::string MessageEncryption::DecodeSubject(std::string_view encoded) {
  auto bytes = platform::base64Decode(encoded);
  if (!bytes) return {};
  return utf8OrEmpty(RC4Decode(*bytes, GetSubKey()));
}

std::string MessageEncryption::GetEnmap() { return platform::base64Encode(RC4Encode(GetConKey(), GetConKeyKey())); }

std::string MessageEncryption::DecodeEnmap(std::string_view enmap) {
  auto bytes = platform::base64Decode(enmap);
  if (!bytes) return {};
  return utf8OrEmpty(RC4Decode(*bytes, GetConKeyKey()));
}

std::string MessageEncryption::EncodeContent(std::string_view body) { return JMContentEncryption(body, GetConKey()); }

std::string MessageEncryption::DecodeContent(std::string_view body, std::string_view key) {
  return JMContentEncryption(body, key);
}

}  // namespace core
