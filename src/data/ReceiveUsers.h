#pragma once
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace data {

// One entry of a "receive-users" text: account ";" name.
struct ReceiveUser {
  std::string account;
  std::string name;
};

// Readers of the addressing texts of received messages. Every text comes
// from the network: malformed pieces are skipped with a warning, never read
// past their ends.
class ReceiveUsers {
 public:
  // Entries joined by "|". An entry without ";" or with an empty account is
  // dropped (logged); the name is the text between the first and any second ";".
  static std::vector<ReceiveUser> entries(std::string_view receiveUsers);

  // The accounts of a temporary group's receive-users text, as the key of its
  // conversation: with "|", the accounts of the entries joined by ";";
  // without, the text itself.
  static std::string accountListText(std::string_view receiveUsers);
  // The ";"-separated parts of a key as a set: two keys name the same
  // temporary group when their sets are equal, whatever the order.
  static std::set<std::string> accountSet(std::string_view key);

  // The name of a temporary group: the names of the entries other than the
  // own one (own account and own name), joined by ","; nothing when none remains.
  static std::optional<std::string> groupName(std::string_view receiveUsers, std::string_view ownAccount,
                                              std::string_view ownName);
};

// A group conversation's talk ID: domain "_" group name "_" group ID.
struct GroupTalkID {
  std::string groupID;  // after the last "_"
  std::string name;     // between the first and the last "_"

  // Nothing (logged) when the text has fewer than two "_" or an empty group ID.
  static std::optional<GroupTalkID> read(std::string_view talkID);
};

}  // namespace data
