#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GroupOperations.h"
#include "data/QZUser.h"

namespace screens {

// What the creation screen decides, without widgets: the name check, the
// members to add once the picker has answered (each with a user ID, for the
// commands name members by it), and the steps after the server's reply.
class GroupCreation {
 public:
  using UserRef = std::shared_ptr<data::QZUser>;

  // Name limit, in UTF-16 units.
  static constexpr std::size_t kMaxNameLength = 18;

  enum class NameCheck { Empty, TooLong, Accepted };
  enum class PickOutcome {
    Nothing,        // nobody to add: nothing starts
    Creating,       // "NEV" went out
    WaitingForIDs,  // the people of `accountsWithoutID` are asked about first
  };

  // `preset`: the contact whose details opened the creation, or none.
  GroupCreation(data::GroupOperations operations, UserRef preset);

  const UserRef& presetUser() const { return preset_; }
  void setGroupName(std::string name) { groupName_ = std::move(name); }
  const std::string& groupName() const { return groupName_; }
  NameCheck checkName() const;
  // Names this creation's request and its answer.
  const std::string& creationID() const { return creationID_; }

  // The picker's answer. With at least one pick: `selectedArray` becomes the
  // picks (without one whose account is empty or repeated), with the preset
  // person last unless a pick has the preset person's account. When every
  // member has a user ID the group is created with the name as typed
  // ("NEV"); otherwise the creation waits for the missing IDs. An empty pick
  // changes nothing.
  PickOutcome membersPicked(const std::vector<UserRef>& picked);
  // Accounts of selected members without a user ID.
  std::vector<std::string> accountsWithoutID() const;
  // A person's details arrived: a waiting member of that account takes its
  // user ID. True when this made the creation start.
  bool detailsArrived(const data::QZUser& details);
  // The wait is over: members still without an ID are left out (`leftOut`)
  // and, when anybody is left, the creation starts.
  struct GiveUp {
    bool creating = false;
    // The names of those left out, for the notice (empty: nobody).
    std::string leftOutNames;
  };
  GiveUp giveUpWaiting();

  const std::vector<UserRef>& selectedArray() const { return selected_; }
  bool isCreating() const { return creating_; }
  bool isWaitingForIDs() const { return waiting_; }

  // The server made this creation's group: the group ID is kept and every
  // selected member is added ("AUIX", then "ADD"), in order. False for a
  // reply to another creation.
  bool groupCreated(const std::string& groupID, const data::OptionalText& creation);
  // The server refused this creation's "NEV", or it went unanswered: the
  // creation is over (a later reply adds nobody). True when it was this one's.
  bool creationFailed(const data::OptionalText& creation);
  const std::optional<std::string>& groupID() const { return groupID_; }
  // The new group's chat waits to be opened (until `chatOpened`).
  bool isChatWaiting() const { return chatWaiting_; }
  void chatOpened() { chatWaiting_ = false; }

  static bool hasUserID(const data::QZUser& user);

 private:
  bool startCreating();

  data::GroupOperations operations_;
  UserRef preset_;
  std::string creationID_;
  std::string groupName_;
  std::vector<UserRef> selected_;
  std::optional<std::string> groupID_;
  bool creating_ = false;
  bool waiting_ = false;
  bool chatWaiting_ = false;
};

}  // namespace screens
