#pragma once
#include <string>
#include <string_view>

namespace core {

// The chat message cipher: the subject under an RC4 variant, the body under a
// repeating-key XOR whose key travels RC4-enciphered in "aenmap". Pure functions.
class MessageEncryption {
 public:
  static std::string GetSubKey();
  static std::string GetConKey();
  static std::string GetConKeyKey();

  // RC4 as the servers run it: the keystream byte is read BEFORE the swap, so
  // the output differs from published RC4 wherever t equals i or j. Any length
  // is enciphered whole (subjects and keys are short in practice).
  static std::string RC4Encode(std::string_view text, std::string_view key);
  static std::string RC4Decode(std::string_view bytes, std::string_view key);

  // Byte i XOR the low byte of the key's UTF-16 unit (i mod key length); its own inverse.
  static std::string JMContentEncryption(std::string_view bytes, std::string_view key);

  static std::string EncodeSubject(std::string_view subject);
  // The empty text when the input is not Base64 or does not decode to UTF-8.
  static std::string DecodeSubject(std::string_view encoded);

  static std::string GetEnmap();
  static std::string DecodeEnmap(std::string_view enmap);

  static std::string EncodeContent(std::string_view body);
  static std::string DecodeContent(std::string_view body, std::string_view key);
};

}  // namespace core
