/*
 * Parses the addressing texts of received messages: receive-users lists into account and name
 * entries, account keys into sets, temporary group names, and group talk IDs into group ID and
 * name. Malformed pieces are skipped, and the log records only their size, not their text.
 */
#include "data/ReceiveUsers.h"

#include "data/TextPieces.h"
#include "platform/Logger.h"

namespace data {

std::vector<ReceiveUser> ReceiveUsers::entries(std::string_view receiveUsers) {
  std::vector<ReceiveUser> result;
  if (receiveUsers.empty()) return result;
  for (std::string_view entry : splitPieces(receiveUsers, '|')) {
    if (entry.empty()) continue;
    std::size_t semicolon = entry.find(';');
    // For example, "a;Ann;x|;Bob|c" keeps only account "a" with name "Ann". ";Bob" has an empty
    // account and "c" has no ';'.
    if (semicolon == std::string_view::npos || semicolon == 0) {
      LOG_WARN("receive-users entry without account;name dropped (" << entry.size() << " bytes)");
      continue;
    }
    std::string_view rest = entry.substr(semicolon + 1);
    // The name runs to the second ';' or to the end of the entry, and may be empty, as in "a;".
    result.push_back({std::string(entry.substr(0, semicolon)), std::string(rest.substr(0, rest.find(';')))});
  }
  return result;
}

std::string ReceiveUsers::accountListText(std::string_view receiveUsers) {
  // Without '|' the text is returned as it is, unparsed.
  if (receiveUsers.find('|') == std::string_view::npos) return std::string(receiveUsers);
  std::string list;
  for (const auto& e : entries(receiveUsers)) {
    if (!list.empty()) list += ';';
    list += e.account;
  }
  return list;
}

std::set<std::string> ReceiveUsers::accountSet(std::string_view key) {
  std::set<std::string> accounts;
  // Empty parts are dropped and duplicates merge, so "b;a;a" and "a;b" give equal sets.
  for (std::string_view part : splitPieces(key, ';'))
    if (!part.empty()) accounts.emplace(part);
  return accounts;
}

std::optional<std::string> ReceiveUsers::groupName(std::string_view receiveUsers, std::string_view ownAccount,
                                                   std::string_view ownName) {
  std::string name;
  bool any = false;
  for (const auto& e : entries(receiveUsers)) {
    // An entry is skipped only when both its account and its name match the own ones. A same-named
    // other user stays in the name.
    if (e.account == ownAccount && e.name == ownName) continue;
    if (any) name += ',';
    name += e.name;
    any = true;
  }
  if (!any) return std::nullopt;
  return name;
}

std::optional<GroupTalkID> GroupTalkID::read(std::string_view talkID) {
  std::size_t first = talkID.find('_');
  std::size_t last = talkID.rfind('_');
  // For example, "dom_Team_42" gives group ID "42" and name "Team". "d_a_b_7" gives name "a_b",
  // "dom_42" fails with one '_', and "d_x_" fails with an empty ID.
  if (first == std::string_view::npos || first == last || last + 1 >= talkID.size()) {
    LOG_WARN("group talk ID without domain, name and group ID dropped (" << talkID.size() << " bytes)");
    return std::nullopt;
  }
  return GroupTalkID{std::string(talkID.substr(last + 1)), std::string(talkID.substr(first + 1, last - first - 1))};
}

}  // namespace data
