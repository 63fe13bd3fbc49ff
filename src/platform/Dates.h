#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Seconds since 1970-01-01 00:00:00 UTC.
using UnixTime = std::int64_t;

// The zone "local" times are in. Defaults to the machine's zone (TZ);
// tests set an IANA name such as "Asia/Shanghai".
void setLocalTimeZone(const std::string& ianaName);
std::string localTimeZone();

// Formats with an ICU pattern ("yyyy-MM-dd HH:mm:ss") in the local zone, or in GMT.
std::string formatLocal(UnixTime t, const std::string& pattern);
std::string formatGmt(UnixTime t, const std::string& pattern);
// Parses text of that pattern; nothing when it does not match.
std::optional<UnixTime> parseLocal(const std::string& text, const std::string& pattern);
std::optional<UnixTime> parseGmt(const std::string& text, const std::string& pattern);

// The server's "yyyy-MM-dd HH:mm:ss" GMT text as the same form in local time, and back.
std::optional<std::string> gmtTextToLocalText(const std::string& gmt);
std::optional<std::string> localTextToGmtText(const std::string& local);

UnixTime nowUnix();

inline constexpr const char* kDateTimePattern = "yyyy-MM-dd HH:mm:ss";

}  // namespace platform
