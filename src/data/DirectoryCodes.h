#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace data {

// Item types: the list types of "LIM" and the suffixes of typed IDs.
inline constexpr const char* ItemTypeUser = "1";
inline constexpr const char* ItemTypeUnit = "2";
inline constexpr const char* ItemTypeView = "4";

// Org types (`EnterpriseOrg::orgType`). A sub-unit listed by "LIM" keeps its
// item type "2", the roster's code; the roster view is told apart by its parent "0".
inline constexpr const char* ViewTypeOrganization = "1";
inline constexpr const char* ViewTypeRoster = "2";
inline constexpr const char* ViewTypeGroup = "8";

// The parent ID of every top-level view and group.
inline constexpr const char* kTopParentID = "0";

// Typed IDs: the server's ID, "_" and the item type.
std::string typedId(std::string_view serverId, std::string_view itemType);
// The part before the first "_" (the whole text when it has none): what a
// request sends for a list or user ID.
std::string serverIdPart(std::string_view typedId);

// The directory's presence rule: the codes 0, 1 and 4 are offline, every
// other code online. (The connection layer's own `userIsOnline:` keeps its
// rule where it is used.)
bool isOnlinePresence(std::uint64_t presenceCode);

}  // namespace data
