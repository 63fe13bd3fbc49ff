/*
 * Derives the keys that accounts are compared by: all-ASCII text is lowered directly, other text
 * through ICU's root-locale lower case, and a directory key first drops everything from the first
 * '@'.
 */
#include "data/AccountKey.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "platform/Text.h"

namespace data {

std::string accountKey(std::string_view account) {
  // Most accounts are ASCII, whose lower case ICU would give the same.
  if (std::all_of(account.begin(), account.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return platform::toLowerAscii(account);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(account.data(), static_cast<int32_t>(account.size())));
  text.toLower(icu::Locale::getRoot());
  std::string out;
  text.toUTF8String(out);
  return out;
}

// With no '@', find gives npos and substr keeps the whole text; "Bob@host" keys as "bob".
std::string directoryKey(std::string_view address) { return accountKey(address.substr(0, address.find('@'))); }

bool sameAccount(const OptionalText& a, const OptionalText& b) {
  return a && b && !a->empty() && !b->empty() && accountKey(*a) == accountKey(*b);
}

bool sameDirectoryAccount(const OptionalText& a, const OptionalText& b) {
  if (!a || !b) return false;
  const std::string key = directoryKey(*a);
  // Two empty keys, such as those of "" and "@host", never match.
  return !key.empty() && key == directoryKey(*b);
}

}  // namespace data
