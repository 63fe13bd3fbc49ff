#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/Message.h"
#include "data/QZUser.h"

namespace data {

class ConversationManager;
class UsersManager;

// Every change a group screen makes to a group, in one place: the command
// to the messaging server through the directory manager and, for a change of
// membership, ownership or existence, the control message that tells the
// group's members, through the conversation manager. Both go through the one
// send queue, so they reach the server in the order they are started here.
// Nothing waits: the directory manager's reply notifications tell the
// outcome, and a control message goes out whatever becomes of its command.
class GroupOperations {
 public:
  using UserRef = std::shared_ptr<QZUser>;

  GroupOperations(UsersManager& directory, ConversationManager& conversations)
      : directory_(directory), conversations_(conversations) {}
  // On the process-wide managers.
  static GroupOperations shared();

  // "LGV": the group list ("GroupContactList").
  void listGroups();
  // "LIM" "4" <group ID>: the group's members ("kLIMFinishNotification" <group ID>_4).
  void listMembers(const std::string& groupID);
  // "NEV" "8" <name> ("CreatNewGroup" with the new ID; NewGroupReply, or
  // a DirectoryFailure, names `creation`).
  void create(const std::string& groupName, OptionalText creation = std::nullopt);
  // Per member, in order: "AUIX", then "ADD:<account>:<name>". A member
  // without a user ID or an account is nobody the server could add: nothing
  // is sent for them, and they are answered, in order.
  std::vector<UserRef> addMembers(const std::string& groupID, const OptionalText& groupName,
                                  const std::vector<UserRef>& members);
  // How a notice names people left out of an addition: their names (the
  // account for one without a name), joined by ", ".
  static std::string namesOf(const std::vector<UserRef>& people);
  // Per member, in order: "DEL:<ID part>;<account>:<name>", then "REMX".
  void removeMembers(const std::string& groupID, const OptionalText& groupName, const std::vector<UserRef>& members);
  // "UGO", then "TRA:<ID part>;<account>;<name>:".
  void transfer(const std::string& groupID, const OptionalText& groupName, const QZUser& newOwner);
  // "DEG:Group", then "DEV".
  void dissolve(const std::string& groupID, const OptionalText& groupName);

  // The part of a user's typed ID before its first "_" (the whole ID
  // without one; empty without an ID): what commands and contents carry.
  static std::string idPart(const QZUser& user);
  // Whether `me` owns a group with this owner ID (exact text equality with
  // the own user ID; no owner owns nothing).
  static bool ownsGroup(const OptionalText& ownerID, const QZUser& me);
  // Whether a received control message ("ADD" or "DEL") names `me`'s account.
  static bool namesOwnAccount(const std::string& content, const QZUser& me);

 private:
  void sendControl(const std::string& groupID, const OptionalText& groupName, const std::string& content);

  UsersManager& directory_;
  ConversationManager& conversations_;
};

}  // namespace data
