#pragma once

namespace core {

// User-visible texts, as keys of the string table (platform::localized shows
// the key itself when the table has no entry).
namespace texts {
inline constexpr const char* kMinutesBefore = "Minutes before";
inline constexpr const char* kSecondsBefore = "Seconds before";
inline constexpr const char* kByte = "Byte";
inline constexpr const char* kInvalidAccountFolder = "The account name cannot be used as a folder name";
inline constexpr const char* kCannotCreateAccountFolder = "The account folder could not be created";
}  // namespace texts

}  // namespace core
