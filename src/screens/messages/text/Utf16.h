#pragma once
#include <string>
#include <string_view>

namespace screens {

// UTF-8 <-> UTF-16 at the border between the records (UTF-8) and the text
// scanners and layouts (UTF-16). Bad UTF-8 reads as U+FFFD.
std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

// Code point helpers on UTF-16 text.
inline bool isHighSurrogate(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
// The length in units of the code point that starts at `i` (1 or 2).
inline int codePointLength(std::u16string_view text, std::size_t i) {
  return i + 1 < text.size() && isHighSurrogate(text[i]) && isLowSurrogate(text[i + 1]) ? 2 : 1;
}
// The largest cut at or below `units` that does not split a surrogate pair.
std::size_t cutWithoutSplitting(std::u16string_view text, std::size_t units);

}  // namespace screens
