#pragma once
#include <optional>
#include <string>

#include "platform/Dates.h"

namespace core {

// The relative time text of a date seen at `now`: "30<Seconds before>" for
// half a minute or less (and every future date), "<m><Minutes before>" under
// an hour, "HH:mm" under a day on the same day of the month, else by the
// preferred language: "MM-dd" for "zh-Hans", "zh-Hans-US", "zh-Hant";
// "<MM>Mon<dd>th" for "en"; "<dd>Mon<MM>th" for "en_US"; nothing otherwise.
std::optional<std::string> textForDate(platform::UnixTime date, platform::UnixTime now,
                                       const std::optional<std::string>& preferredLanguage);

// "MM月dd日HH:mm:ss" in the local zone.
std::string dateFormatForText(platform::UnixTime date);

}  // namespace core
