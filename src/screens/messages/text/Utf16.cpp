/*
 * Converts between UTF-8 and UTF-16 through ICU, and cuts UTF-16 text at a unit count without
 * leaving half a surrogate pair.
 */
#include "screens/messages/text/Utf16.h"

#include <unicode/unistr.h>

namespace screens {

std::u16string toUtf16(std::string_view utf8) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  return std::u16string(u.getBuffer(), static_cast<std::size_t>(u.length()));
}

std::string toUtf8(std::u16string_view utf16) {
  std::string out;
  icu::UnicodeString(false, utf16.data(), static_cast<int32_t>(utf16.size())).toUTF8String(out);
  return out;
}

std::size_t cutWithoutSplitting(std::u16string_view text, std::size_t units) {
  if (units >= text.size()) return text.size();
  // For "a" followed by one pair (units a, high, low), a cut at 2 would split the pair, so it
  // becomes 1.
  if (units > 0 && isHighSurrogate(text[units - 1]) && isLowSurrogate(text[units])) return units - 1;
  return units;
}

}  // namespace screens
