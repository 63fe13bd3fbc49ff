#pragma once
#include <compare>
#include <map>
#include <optional>
#include <string>

#include "platform/Dates.h"

namespace data {

// Text fields of the records: absent and empty are different values.
using OptionalText = std::optional<std::string>;

// Whether a text field holds some text (neither absent nor empty).
inline bool hasText(const OptionalText& text) { return text && !text->empty(); }

// A point in time, seconds since 1970-01-01 00:00:00 UTC; shown in the local zone.
using Date = platform::UnixTime;
using OptionalDate = std::optional<Date>;

// The `customInfo` map a record can carry (the file-server client keeps a
// transfer's state there under "isDownloading" / "isUPloadingKey").
using CustomInfo = std::map<std::string, std::string>;

// Equal only when both sides hold a text and the texts match: an absent text
// never counts as equal, not even to another absent one.
inline bool bothPresentAndEqual(const OptionalText& a, const OptionalText& b) { return a && b && *a == *b; }

// The ordering of two optional dates; an absent date comes first.
inline std::weak_ordering compareDates(const OptionalDate& a, const OptionalDate& b) {
  if (!a || !b) return static_cast<bool>(a) <=> static_cast<bool>(b);
  return *a <=> *b;
}

}  // namespace data
