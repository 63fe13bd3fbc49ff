#pragma once
#include <functional>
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
  // Decides whether the account is a member or the owner of the group: by
  // the member list held, else the stored member links, else the group's
  // owner. When the directory knows no member of the group at all it asks
  // the server for the member list and decides once the list has arrived.
  // `decided` runs on the main thread, at once or later (never when the list
  // does not come before the connection or the session ends).
  virtual void checkGroupMember(const std::string& groupID, const std::string& account,
                                std::function<void(bool member)> decided) = 0;
  // The group's members as the last member list gave them.
  virtual std::vector<VkfBodyWriter::Member> groupMembers(const std::string& groupID) const = 0;
  // A user found by a contact search, kept in memory only (never stored).
  virtual void addSearchResult(const std::shared_ptr<QZUser>& user) = 0;
  // Asks the server for the presence of the accounts ("RUS").
  virtual void prepareToGetContactStatus(const std::vector<std::string>& accounts) = 0;
};

}  // namespace data
