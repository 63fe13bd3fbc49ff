#pragma once
#include <optional>
#include <string>

#include "platform/Dates.h"

namespace core {

// The relative time text of a date seen at `now`: "30<Seconds before>" for
// half a minute or less (and every future date), "<m><Minutes before>" under
// an hour (joined as the string table gives the words: "9m ago" in English),
// "HH:mm" under a day on the same day of the month, else by the preferred
// language: "MM-dd" for "zh-Hans", "zh-Hans-US", "zh-Hant"; the month's
// short name and the day ("Mar 5") for "en" and "en_US"; nothing otherwise.
// Every English form fits the conversation row's 60-point date label.
std::optional<std::string> textForDate(platform::UnixTime date, platform::UnixTime now,
                                       const std::optional<std::string>& preferredLanguage);

// "MM月dd日HH:mm:ss" in the local zone.
std::string dateFormatForText(platform::UnixTime date);

}  // namespace core
