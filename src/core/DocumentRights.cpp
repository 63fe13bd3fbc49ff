/*
 * Turns "Ace" rights codes into access decisions. `aceValue` parses the text and clamps it to
 * int32, `ten_two` writes that value in base 2, and each predicate tests only the digit count and
 * the last digit, which is the lowest bit.
 */
#include "core/DocumentRights.h"

#include <limits>

#include "core/KvxBaseFun.h"

namespace core {

std::int32_t DocumentRights::aceValue(std::string_view ace) {
  // The parsed value is 64-bit, so it is clamped here rather than allowed to wrap when narrowed.
  std::int64_t v = KvxBaseFun::integerValue(ace);
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

std::string DocumentRights::ten_two(std::int32_t value) {
  std::string digits;
  // A value of zero or below yields no digits; for example, 21 becomes "10101".
  for (std::uint32_t v = value > 0 ? static_cast<std::uint32_t>(value) : 0; v != 0; v >>= 1)
    digits.insert(digits.begin(), (v & 1) ? '1' : '0');
  return digits;
}

bool DocumentRights::folderIsRead(std::string_view ace) {
  std::string bits = ten_two(aceValue(ace));
  // An empty string means the value is 0 or below, which counts as readable.
  return bits.empty() || bits.back() == '1';
}

bool DocumentRights::grantedFolderIsRead(std::string_view ace) { return ace != "0" && folderIsRead(ace); }

bool DocumentRights::fileIsDownloadable(std::string_view ace) {
  std::string bits = ten_two(aceValue(ace));
  // "3" gives "11", which is downloadable; "18" gives "10010", which has five digits ending in 0,
  // so it is not.
  return bits.size() < 5 || bits.back() == '1';
}

bool DocumentRights::inheritedFileIsDownloadable(std::string_view folderAce) {
  std::string bits = ten_two(aceValue(folderAce));
  // "17" gives "10001", which is true; "3" gives "11", which has too few digits, so it is false.
  return bits.size() >= 5 && bits.back() == '1';
}

}  // namespace core
