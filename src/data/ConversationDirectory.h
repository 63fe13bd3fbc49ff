#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/QZUser.h"
#include "data/VkfBodyWriter.h"

namespace data {

// What the conversation manager asks of the directory: who belongs to a
// group, the members a mention can name, and the users found by a contact
// search. The directory manager implements it; tests record.
class ConversationDirectory {
 public:
  virtual ~ConversationDirectory() = default;
  // Whether the account (lower case) is a member or the owner of the group,
  // as far as the directory knows; false for a group it does not know.
  virtual bool isGroupMemberOrOwner(const std::string& groupID, const std::string& account) const = 0;
  // The group's members as the last member list gave them.
  virtual std::vector<VkfBodyWriter::Member> groupMembers(const std::string& groupID) const = 0;
  // A user found by a contact search, kept in memory only (never stored).
  virtual void addSearchResult(const std::shared_ptr<QZUser>& user) = 0;
  // Asks the server for the presence of the accounts ("RUS").
  virtual void prepareToGetContactStatus(const std::vector<std::string>& accounts) = 0;
};

}  // namespace data
