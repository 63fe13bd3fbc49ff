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

struct CachedFormat {
  std::uint64_t generation = 0;
  std::unique_ptr<icu::SimpleDateFormat> format;
  // A copy of the formatter's calendar (same zone, not lenient), for the
  // full form of kDateTimePattern read without the formatter.
  std::unique_ptr<icu::Calendar> calendar;
};

CachedFormat* cachedFormat(const std::string& pattern, bool gmt) {
  using Cache = std::map<std::pair<std::string, bool>, CachedFormat>;
  thread_local Cache cache;
  // The entry asked for last: a listing asks for the same one thousands of times.
  thread_local Cache::iterator last = cache.end();
  std::uint64_t generation = gZoneGeneration.load();
  if (last == cache.end() || last->first.second != gmt || last->first.first != pattern)
    last = cache.try_emplace({pattern, gmt}).first;
  auto& entry = last->second;
  if (!entry.format || entry.generation != generation) {
    entry.format = makeFormat(pattern, gmt);
    entry.calendar.reset(entry.format ? entry.format->getCalendar()->clone() : nullptr);
    entry.generation = generation;
  }
  return entry.format ? &entry : nullptr;
}

// The value of the ASCII digits text[at, at + count), or -1.
int digitsAt(const std::string& text, std::size_t at, std::size_t count) {
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// "yyyy-MM-dd HH:mm:ss" written in full ("2015-03-02 09:30:00", as servers
// and the store write it), read the way the formatter reads it: the fields
// set on its calendar, checked by it. A listing has thousands of dates and
// the formatter's number parsing costs most of its reading. Nothing (to be
// read by the formatter) when the text is of another form.
std::optional<std::optional<UnixTime>> parseFullDateTime(const std::string& text, icu::Calendar& calendar) {
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  const int fields[] = {digitsAt(text, 0, 4),  digitsAt(text, 5, 2),  digitsAt(text, 8, 2),
                        digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2)};
  for (int field : fields)
    if (field < 0) return std::nullopt;
  calendar.clear();
  calendar.set(UCAL_YEAR, fields[0]);
  calendar.set(UCAL_MONTH, fields[1] - 1);
  calendar.set(UCAL_DATE, fields[2]);
  calendar.set(UCAL_HOUR_OF_DAY, fields[3]);
  calendar.set(UCAL_MINUTE, fields[4]);
  calendar.set(UCAL_SECOND, fields[5]);
  UErrorCode status = U_ZERO_ERROR;
  const UDate d = calendar.getTime(status);
  if (U_FAILURE(status)) return std::optional<UnixTime>();
  return std::optional<UnixTime>(static_cast<UnixTime>(d / 1000.0));
}

std::string format(UnixTime t, const std::string& pattern, bool gmt) {
  auto* cached = cachedFormat(pattern, gmt);
  if (!cached) return {};
  icu::UnicodeString out;
  cached->format->format(static_cast<UDate>(t) * 1000.0, out);
  std::string s;
  out.toUTF8String(s);
  return s;
}

std::optional<UnixTime> parse(const std::string& text, const std::string& pattern, bool gmt) {
  auto* cached = cachedFormat(pattern, gmt);
  if (!cached) return std::nullopt;
  if (pattern == kDateTimePattern && cached->calendar)
    if (auto full = parseFullDateTime(text, *cached->calendar)) return *full;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition pos(0);
  UDate d = cached->format->parse(input, pos);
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
