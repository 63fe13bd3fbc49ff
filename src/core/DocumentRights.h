#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The document server's rights codes ("Ace"): a decimal number whose base-2
// digits are rights bits.
class DocumentRights {
 public:
  // The code as a 32-bit signed number: leading blanks and a sign allowed,
  // reading stops at the first non-digit, no digits gives 0, out of range
  // saturates.
  static std::int32_t aceValue(std::string_view ace);
  // Base 2, most significant digit first; empty for 0 and below.
  static std::string ten_two(std::int32_t value);
  // Roots and folders answered by "DGIA": readable when the value is 0 or
  // below, or odd.
  static bool folderIsRead(std::string_view ace);
  // A folder's rights from a "DGIA" answer: the text "0" is no access,
  // anything else follows `folderIsRead`.
  static bool grantedFolderIsRead(std::string_view ace);
  // Files with a code of their own: downloadable when the value is below 16
  // (fewer than five base-2 digits) or odd.
  static bool fileIsDownloadable(std::string_view ace);
  // A file listed without a code of its own, under the folder's code: the
  // document browser lets it be downloaded only when the folder's value is
  // at least 16 (five or more base-2 digits) and odd.
  static bool inheritedFileIsDownloadable(std::string_view folderAce);
};

}  // namespace core
