/*
 * Picks the type name for a search text from its first UTF-16 unit.
 */
#include "data/SearchTextType.h"

#include "core/Utf16.h"

namespace data {

std::optional<std::string> isIncludeStringTypeInString(std::string_view text) {
  if (text.empty()) return std::nullopt;
  // Nothing when the conversion yields no unit.
  std::u16string units = core::utf8ToUtf16(text);
  if (units.empty()) return std::nullopt;
  char16_t first = units.front();
  if (first >= 0x4E01 && first <= 0x9FFE) return std::string("Chinese");
  if (first >= u'1' && first <= u'8') return std::string("NSNumber");
  // An ASCII range: it takes in the punctuation between "Z" and "a" but not "A" or "z".
  if (first >= u'B' && first <= u'y') return std::string("PinYin");
  return std::nullopt;
}

}  // namespace data
