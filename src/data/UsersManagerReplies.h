#pragma once
#include <memory>
#include <optional>
#include <string>

#include "core/KvxCommand.h"
#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"

namespace data::replies {

// Readers of the directory replies. Every parameter is read through
// `hasArgs` / `arg`, so a short or damaged reply yields nothing instead of
// reading past its end.

// The command has at least `n` parameters after its verb.
inline bool hasArgs(const core::KvxCommand& command, std::int64_t n) {
  return command.GetParamCount() >= static_cast<std::size_t>(n) + 1;
}
// Parameter `n` after the verb, or the empty text when there is none.
inline std::string arg(const core::KvxCommand& command, std::int64_t n) { return command.GetParam(n).value_or(""); }


// The name the server gives the personal roster view.
inline constexpr const char* kEmptyViewName = "_Empty";

// One "LSV" reply: position and count of the list, and the view when the
// reply carries one (view type, server ID and name at least).
struct ViewReply {
  std::string position, count;
  std::string serverID;
  std::shared_ptr<EnterpriseOrg> view;
};
std::optional<ViewReply> readViewReply(const core::KvxCommand& command);

// One "LIM" reply: the list's typed parent ID, position and count, and the
// user or unit it carries (neither for an empty list or an item of another
// kind). Nothing when the list ID or the position and count are missing.
struct ListItem {
  std::string parentID, position, count;
  std::shared_ptr<QZUser> user;
  std::shared_ptr<EnterpriseOrg> unit;
};
std::optional<ListItem> readListItem(const core::KvxCommand& command);

// "NEV" "2" "_Empty": asks the server to create the personal roster view.
core::KvxCommand newRosterViewRequest();

// A presence code as a number: negative or no number reads as 0 (offline).
std::uint64_t presenceCode(const std::string& text);

}  // namespace data::replies
