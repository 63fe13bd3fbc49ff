#include "core/TextExtensions.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <climits>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "platform/Text.h"

namespace core {

std::string uuidString() { return platform::newUuidText(); }

std::string stringForDate(platform::UnixTime t) { return platform::formatLocal(t, "1-yyyyMMddHHmmss"); }

std::string convertToFileSize(std::string_view text) {
  // The whole text must be one integer: optional blanks, sign, digits.
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::size_t digitsStart = i;
  // Wide enough for any file size a peer can name; longer numbers stop at
  // the largest value rather than wrapping.
  std::int64_t value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    const int digit = text[i] - '0';
    value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
  }
  if (i == digitsStart || i != text.size()) return "0 KB";
  if (negative) value = -value;
  if (value <= 1023) return std::to_string(value) + " " + platform::localized(texts::kByte);
  if (value <= 1048575) return std::to_string(value / 1024) + " KB";
  if (value <= 1073741823) return std::to_string(value / 1048576) + " MB";
  return std::to_string(value / 1073741824) + " GB";
}

std::string convertToFileName(std::string_view name) {
  // Everything after the ID and its "_". (Removing every occurrence of the ID
  // from the whole text would also cut it out of a name that contains it.)
  std::size_t underscore = name.find('_');
  if (underscore == std::string_view::npos) return std::string(name);
  return std::string(name.substr(underscore + 1));
}

std::string blanksFromEscapes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "%20") == 0) {
      out += ' ';
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

std::string trim(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  return std::string(text.substr(b, e - b));
}

bool isBlank(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(text.size(), INT32_MAX));
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    // Bytes that are no character say something (they are not taken for blanks).
    if (c < 0 || !u_isUWhiteSpace(c)) return false;
  }
  return true;
}

namespace {
std::string prefixUnits(const icu::UnicodeString& u, std::int32_t units) {
  std::string out;
  u.tempSubString(0, units).toUTF8String(out);
  return out;
}
}  // namespace

std::string forMatTextWithLimitByStringLength(std::string_view text, std::int32_t limit) {
  if (limit <= 0) return std::string(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (u.length() < limit) return std::string(text);
  return prefixUnits(u, limit) + "...";
}

std::int32_t countByte(std::string_view text) {
  std::int32_t width = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) ++width;
    else if ((c & 0xC0) != 0x80) width += 2;  // a lead byte starts one wide character
  }
  return width;
}

std::string formatTextWithLimit(std::string_view text, std::int32_t limit) {
  if (text.empty()) return {};
  if (countByte(text) < limit) return std::string(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  for (std::int32_t units = 1; units <= u.length(); ++units) {
    std::string prefix = prefixUnits(u, units);
    if (countByte(prefix) >= limit) return prefix + "...";
  }
  return std::string(text) + "...";
}

}  // namespace core
