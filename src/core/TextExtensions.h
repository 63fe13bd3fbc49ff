#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Dates.h"

namespace core {

// Text helpers every layer uses (the screens through their own wrappers).

// A new random UUID: 32 upper-case hex digits, no hyphens. The client's new
// IDs of messages, calls and group-control messages.
std::string uuidString();

// "1-yyyyMMddHHmmss" of the time (now by default) in the local zone: names
// of generated files.
std::string stringForDate(platform::UnixTime t = platform::nowUnix());

// A decimal byte count as "n <Byte>", "n KB", "n MB" or "n GB", rounded down;
// "0 KB" for a text that is not a whole integer.
std::string convertToFileSize(std::string_view byteCount);

// The display name of a stored file name "<id>_<name>": the part after the
// first "_"; unchanged without "_".
std::string convertToFileName(std::string_view storedName);
inline std::string convertToFolderFileName(std::string_view storedName) { return convertToFileName(storedName); }

// Without leading and trailing spaces and tabs (line breaks stay).
std::string trim(std::string_view text);

// Whether the text holds nothing but white space: characters of Unicode's
// White_Space (spaces of every width, the ideographic space, no-break
// spaces, tabs, line breaks), so it says nothing, however many lines it spans.
bool isBlank(std::string_view text);

// Every "%20" read as a blank: the servers write some blanks that way a
// second time, past the wire's own escaping.
std::string blanksFromEscapes(std::string_view text);

// Cut at `limit` UTF-16 units with "..." appended once the text is at least
// `limit` long; limit 0 (or a negative one) leaves the text whole.
std::string forMatTextWithLimitByStringLength(std::string_view text, std::int32_t limit);
// Display width: 1 per ASCII character, 2 for any other character.
std::int32_t countByte(std::string_view text);
// The same cut by `countByte`: unchanged while below `limit`, otherwise the
// shortest prefix whose width reaches `limit`, with "...".
std::string formatTextWithLimit(std::string_view text, std::int32_t limit);

// A new list with the items in reverse order.
template <typename T>
std::vector<T> reversedArray(const std::vector<T>& items) {
  return std::vector<T>(items.rbegin(), items.rend());
}

}  // namespace core
