#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/NotificationCenter.h"

namespace data {
class UsersManager;
}

namespace screens {

// Brings a person's signature into the directory. A record takes its
// signature only from the member list of its unit ("LIM") or from a
// signature notice; a person whose unit nobody has opened yet has none. So
// the lists of the organisation's units are asked for as the contacts tab
// opens them, one at a time, until one lists the person: the unit the
// record names first, else the units not listed yet, level by level from
// the views down (those named as the person's department before the
// others). A list asked for already and not answered is waited for, never
// asked twice; units listed earlier in the session are not asked again. A
// list refused is passed over: the walk goes on to the next unit at once. A
// list dropped with the connection is asked again once the next login has
// brought the views (it may be the person's own unit), each time counting
// towards kMostLists.
// The walk stops when the record has a signature, when a list names the
// person, when every known unit is listed, or after kMostLists lists; it
// does not begin for a person some list of the session named already.
// Main thread only.
class PersonUnitWalk {
 public:
  static constexpr int kMostLists = 16;

  PersonUnitWalk(data::UsersManager& directory, platform::NotificationCenter& notifications, std::string account);
  ~PersonUnitWalk();
  PersonUnitWalk(const PersonUnitWalk&) = delete;
  PersonUnitWalk& operator=(const PersonUnitWalk&) = delete;

  // Begins the walk unless it ran already.
  void start();
  bool isWalking() const { return walking_; }
  // The lists this walk asked for, a list asked again after a drop counted again.
  int listsAsked() const { return requests_; }

 private:
  struct NextList {
    std::string listID;
    std::string itemType;
    bool askedAlready = false;  // in flight: waited for
  };
  void step();
  void listFinished(const std::string& listID);
  // The list was refused, or `dropped` with the connection: it will not come
  // (now).
  void listFailed(const std::string& listID, bool dropped);
  void stop();
  bool hasSignature() const;
  // Whether the list of this session under `listID` names the person; any list.
  bool lists(const std::string& listID) const;
  bool listedAnywhere() const;
  std::optional<NextList> nextList() const;

  data::UsersManager& directory_;
  platform::NotificationCenter& notifications_;
  std::string account_;
  bool started_ = false;
  bool walking_ = false;
  std::string waitingFor_;
  // The lists asked for and not dropped since.
  std::set<std::string> asked_;
  int requests_ = 0;
  // The lists waited for that were refused.
  std::set<std::string> failed_;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace screens
