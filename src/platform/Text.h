#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How a run of bytes decodes as UTF-8.
enum class Utf8Status {
  Valid,              // every byte decodes
  IncompleteAtEnd,    // valid, but the last character is cut off: hold those bytes back
  Invalid,            // a byte sequence that no continuation can make valid
};

// Checks the bytes; `validPrefix` receives how many leading bytes form
// complete, valid characters.
Utf8Status checkUtf8(std::string_view bytes, std::size_t* validPrefix = nullptr);

// Replaces every invalid sequence with U+FFFD (an incomplete tail too).
std::string sanitizeUtf8(std::string_view bytes);

// GB18030 <-> UTF-8 through ICU. Decoding replaces bad bytes with U+FFFD.
std::string utf8ToGb18030(std::string_view utf8);
std::string gb18030ToUtf8(std::string_view gb);
// How many leading bytes of `gb` form complete GB18030 characters (1, 2 or 4
// bytes each), so a line cut inside a character can wait for its rest.
std::size_t gb18030CompletePrefix(std::string_view gb);

std::string base64Encode(std::string_view bytes);
std::optional<std::string> base64Decode(std::string_view text);

// MD5 of bytes, 32 lower-case hex digits.
std::string md5Hex(std::string_view bytes);

// A new random UUID as 32 upper-case hex digits without hyphens.
std::string newUuidText();

std::string toLowerAscii(std::string_view text);
std::string toUpperAscii(std::string_view text);
std::string trimWhitespace(std::string_view text);

}  // namespace platform
