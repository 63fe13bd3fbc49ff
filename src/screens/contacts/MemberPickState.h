#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/QZUser.h"
#include "screens/contacts/MemberPicking.h"
#include "screens/contacts/PickedPeople.h"

namespace data {
class MyUserManager;
class QZDAO;
}  // namespace data

namespace screens {

// What the member picker decides, without widgets: who cannot be picked
// (the own account, the preset person, the accounts the caller names and
// the group's stored members), the people ticked in the order they were
// ticked, and what "Confirm" hands on. Accounts are compared without regard
// to letter case, as the own account is elsewhere in the tab. The ticks are
// one set shared with the search overlay (`sharedPicks`).
class MemberPickState {
 public:
  struct Sources {
    data::QZDAO& store;
    data::MyUserManager& myUser;
  };
  using People = std::vector<std::shared_ptr<data::QZUser>>;

  // Reads the group's stored members once for the picking session.
  MemberPickState(Sources sources, const MemberPickRequest& request);

  bool isUnpickable(const data::QZUser& person) const;
  bool isPicked(const data::QZUser& person) const;
  // Ticks a person who is not picked, unticks one who is; an unpickable
  // person is never picked. True when the person is picked afterwards.
  bool toggle(const std::shared_ptr<data::QZUser>& person);
  const People& picked() const { return picks_->people(); }
  bool canConfirm() const { return !picks_->empty(); }
  // The set the search overlay shows and ticks: the same as the pages'.
  const std::shared_ptr<PickedPeople>& sharedPicks() const { return picks_; }

  // "Confirm": the group's members are read from the store again (members
  // stored during the pick count too) and dropped from the picks; answers
  // what is left, in tick order. A person ticked in the search results goes
  // on as the search found them (see asDirectoryPeople).
  People confirm();
  // People about to go on, filtered by the same rule and without a second
  // record of the same account.
  People admissible(const People& people) const;

  static std::vector<std::string> accountsOf(const People& people);
  // People a server search found, as the directory knows them: a search
  // record names the person as account@domain, the directory and the group
  // commands by the account alone. The directory's record of the account
  // (looked up by `data::directoryKey`) stands in; a person it lacks goes
  // on as the search record. Either goes on as a copy with the account
  // before "@" when its account carries a domain.
  static People asDirectoryPeople(const People& found,
                                  const std::unordered_map<std::string, std::shared_ptr<data::QZUser>>& directory);

 private:
  void readGroupMembers();

  Sources s_;
  std::string groupID_;
  std::vector<std::string> fixedUnpickable_;  // lower case
  std::vector<std::string> members_;          // lower case
  std::shared_ptr<PickedPeople> picks_ = std::make_shared<PickedPeople>();
};

}  // namespace screens
