#include "platform/Dates.h"

#include <unicode/calendar.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

namespace {
std::mutex gZoneMutex;
std::string gZoneName;  // empty: the machine's zone

std::unique_ptr<icu::TimeZone> makeZone(bool gmt) {
  if (gmt) return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone("GMT"));
  std::lock_guard lock(gZoneMutex);
  if (!gZoneName.empty())
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(gZoneName)));
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::detectHostTimeZone());
}

std::unique_ptr<icu::SimpleDateFormat> makeFormat(const std::string& pattern, bool gmt) {
  UErrorCode status = U_ZERO_ERROR;
  auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern),
                                                     icu::Locale("en_US_POSIX"), status);
  if (U_FAILURE(status)) return nullptr;
  fmt->adoptTimeZone(makeZone(gmt).release());
  fmt->setLenient(false);
  return fmt;
}

// Making a formatter costs far more than using one (the store formats a date
// per message), so each thread keeps its formatters until the zone changes.
std::atomic<std::uint64_t> gZoneGeneration{0};

icu::SimpleDateFormat* cachedFormat(const std::string& pattern, bool gmt) {
  struct Entry {
    std::uint64_t generation;
    std::unique_ptr<icu::SimpleDateFormat> format;
  };
  thread_local std::map<std::pair<std::string, bool>, Entry> cache;
  std::uint64_t generation = gZoneGeneration.load();
  auto& entry = cache[{pattern, gmt}];
  if (!entry.format || entry.generation != generation) {
    entry.format = makeFormat(pattern, gmt);
    entry.generation = generation;
  }
  return entry.format.get();
}

std::string format(UnixTime t, const std::string& pattern, bool gmt) {
  auto* fmt = cachedFormat(pattern, gmt);
  if (!fmt) return {};
  icu::UnicodeString out;
  fmt->format(static_cast<UDate>(t) * 1000.0, out);
  std::string s;
  out.toUTF8String(s);
  return s;
}

std::optional<UnixTime> parse(const std::string& text, const std::string& pattern, bool gmt) {
  auto* fmt = cachedFormat(pattern, gmt);
  if (!fmt) return std::nullopt;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition pos(0);
  UDate d = fmt->parse(input, pos);
  if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
  return static_cast<UnixTime>(d / 1000.0);
}
}  // namespace

void setLocalTimeZone(const std::string& ianaName) {
  std::lock_guard lock(gZoneMutex);
  gZoneName = ianaName;
  ++gZoneGeneration;
}

std::string localTimeZone() {
  auto zone = makeZone(false);
  icu::UnicodeString id;
  zone->getID(id);
  std::string s;
  id.toUTF8String(s);
  return s;
}

std::string formatLocal(UnixTime t, const std::string& pattern) { return format(t, pattern, false); }
std::string formatGmt(UnixTime t, const std::string& pattern) { return format(t, pattern, true); }
std::optional<UnixTime> parseLocal(const std::string& text, const std::string& pattern) {
  return parse(text, pattern, false);
}
std::optional<UnixTime> parseGmt(const std::string& text, const std::string& pattern) {
  return parse(text, pattern, true);
}

std::optional<std::string> gmtTextToLocalText(const std::string& gmt) {
  auto t = parseGmt(gmt, kDateTimePattern);
  if (!t) return std::nullopt;
  return formatLocal(*t, kDateTimePattern);
}

std::optional<std::string> localTextToGmtText(const std::string& local) {
  auto t = parseLocal(local, kDateTimePattern);
  if (!t) return std::nullopt;
  return formatGmt(*t, kDateTimePattern);
}

UnixTime nowUnix() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace platform
