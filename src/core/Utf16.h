#pragma once
#include <string>
#include <string_view>

namespace core {

// Conversions for the few places that must count in UTF-16 units as the
// servers do. Bytes that are not UTF-8 read as U+FFFD; a lone surrogate
// writes as U+FFFD.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view units);
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace core
