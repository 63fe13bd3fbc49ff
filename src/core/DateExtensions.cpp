/*
 * Turns a date into short relative text: seconds or minutes under an hour, clock time within the
 * same day, else a date whose form depends on the language. Also formats full timestamps.
 */
#include "core/DateExtensions.h"

#include <climits>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"

namespace core {

std::optional<std::string> textForDate(platform::UnixTime date, platform::UnixTime now,
                                       const std::optional<std::string>& language) {
  std::int64_t diff = now - date;
  // Clamps to 32 bits. A future date gives a negative value, which lands in the "30 seconds" case.
  std::int32_t s = diff > INT32_MAX ? INT32_MAX : diff < INT32_MIN ? INT32_MIN : static_cast<std::int32_t>(diff);
  if (s < 3600) {
    // Rounds up: 61 s gives 2, while 30 s gives 1 and falls through to "30 seconds".
    std::int32_t m = s / 60 + 1;
    if (m > 1 || s > 30) return std::to_string(m) + platform::localized(texts::kMinutesBefore);
    return "30" + platform::localized(texts::kSecondsBefore);
  }
  // The day-of-month is enough here because the gap is under 24 hours.
  if (s < 86400 && platform::formatLocal(now, "dd") == platform::formatLocal(date, "dd"))
    return platform::formatLocal(date, "HH:mm");
  if (!language) return std::nullopt;
  if (*language == "zh-Hans" || *language == "zh-Hans-US" || *language == "zh-Hant")
    return platform::formatLocal(date, "MM-dd");
  // English reads the month's short name and the day: "Mar 5".
  if (*language == "en" || *language == "en_US") return platform::formatLocal(date, "MMM d");
  return std::nullopt;
}

std::string dateFormatForText(platform::UnixTime date) { return platform::formatLocal(date, "MM月dd日HH:mm:ss"); }

}  // namespace core
