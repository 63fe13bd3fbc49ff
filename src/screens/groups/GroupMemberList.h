#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/QZUser.h"

namespace data {
class QZDAO;
class UsersManager;
}  // namespace data

namespace screens {

// A group's members as the member screens list them: the people stored
// under "<group ID>_4", each shown as the directory's own record (a stored
// member the directory does not hold is shown from the store), ordered by
// PersonExchangeSort alone, so online members come first.
class GroupMemberList {
 public:
  using People = std::vector<std::shared_ptr<data::QZUser>>;

  GroupMemberList(data::QZDAO& store, data::UsersManager& directory, std::string groupID);

  const std::string& groupID() const { return groupID_; }
  const People& members() const { return members_; }
  // Reads the stored members again and orders them.
  void load();
  // A presence notice: the listed members of that account take its code and
  // the list is ordered again. True when a member changed.
  bool applyPresence(const data::QZUser& user);
  // Drops the members of these accounts, keeping the others' order.
  void remove(const People& people);
  // Appends a person at the end (until the next load orders them).
  void append(const std::shared_ptr<data::QZUser>& person) { members_.push_back(person); }
  bool contains(const data::QZUser& person) const { return rowOf(person.userAccount.value_or("")).has_value(); }
  // The row of the first member with that account.
  std::optional<int> rowOf(const std::string& account) const;

 private:
  data::QZDAO& store_;
  data::UsersManager& directory_;
  std::string groupID_;
  People members_;
};

}  // namespace screens
