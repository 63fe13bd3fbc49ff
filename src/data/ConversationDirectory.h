#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GroupControlMessage.h"
#include "data/QZUser.h"
#include "data/VkfBodyWriter.h"

namespace data {

// What the conversation manager asks of the directory: who belongs to a
// group, the members a mention can name, whom and which groups it knows, and
// the users found by a contact search. The directory manager implements it;
// tests record.
class ConversationDirectory {
 public:
  virtual ~ConversationDirectory() = default;

  // A received group-control message ("ADD", "DEL", "DEG" or "REG") and what it claims.
  struct GroupControlClaim {
    std::string groupID;
    std::string sender;
    GroupControlMessage::Kind kind = GroupControlMessage::Kind::Unknown;
    std::optional<std::string> affectedAccount;  // "ADD", "DEL"
    std::optional<std::string> newName;          // "REG"
    std::string messageID;                       // the message's, the same in each delivery
  };
  // Decides whether the server confirms the claim; nothing is acted on
  // before. A sender the directory does not know as a member or the owner of
  // the group is asked about once ("LIM") before being refused. "DEL" is
  // confirmed by a member list the server gives in answer to a request sent
  // after the claim arrived ("LIM": the removed account no longer listed; a
  // refused list when the own account was removed), "REG" likewise by the
  // group list ("LGV" naming the group by its new name); a list that does
  // not show it yet is asked for again 1, 3 and 10 s after the first answer
  // before the claim is dropped (data/ClaimAsking.h). "DEG" is about a
  // group the group list held names (else refused), from a sender not known
  // to be outside it, and is confirmed by a group list asked for after the
  // claim arrived that no longer holds the group; its member list is then
  // forgotten, held and stored. "ADD" needs a member sender only; one
  // naming the own account for a group the group list held does not name
  // waits, as "REG" does, for a group list that names it (dropped when none
  // does by the last ask), so the group's chat finds the person a member. A
  // refused member list tells nothing of another member's removal: the list
  // is asked for again at the next step. A claim of a message whose claim is
  // being asked about (delivered again meanwhile) joins that asking and is
  // decided with it. `decided` runs on the
  // main thread, at once or later (never when the answer does not come
  // before the connection or the session ends).
  virtual void confirmGroupControl(const GroupControlClaim& claim, std::function<void(bool confirmed)> decided) = 0;
  // The group's members as the last member list gave them.
  virtual std::vector<VkfBodyWriter::Member> groupMembers(const std::string& groupID) const = 0;
  // Whether the directory holds a person of this account, compared by
  // `directoryKey` (a list's user, a search result, the own record).
  virtual bool knowsPerson(const std::string& account) const = 0;
  // Whether the directory knows a group of this ID (the group list held, or
  // a stored group unit).
  virtual bool knowsGroup(const std::string& groupID) const = 0;
  // A user found by a contact search, kept in memory only (never stored).
  virtual void addSearchResult(const std::shared_ptr<QZUser>& user) = 0;
  // Asks the server for the presence of the accounts ("RUS").
  virtual void prepareToGetContactStatus(const std::vector<std::string>& accounts) = 0;
};

}  // namespace data
