#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"
#include "data/RecordTypes.h"

namespace screens {

// Whom a chat screen talks to, as its initialisers set it: a single chat with
// one account (type 0), a group chat (type 1) or a temporary group of picked
// users (type 2), and how the screen was opened.
//
// A single chat is keyed by the person's bare account (`data::directoryKey`:
// before any "@", lower case), as received messages are filed, so every
// screen that opens a person's chat reaches the same conversation; the
// account as the opener gave it is kept for the wire. A temporary group's
// chat is keyed by its own key (`data::TemporaryGroupKey`), which no
// person's or group's chat can have; its messages carry its talk ID.
struct ChatDestination {
  std::string destinationID;    // peer's bare account, group ID, or the temporary group's key
  std::string destinationName;  // peer name, group name, or the picked users' names
  std::int64_t conversationType = 0;
  bool issearchChat = false;    // opened from a search result
  bool isFromGroup = false;     // opened right after the group was created
  bool isCreateGroup = false;   // the created-group variant with created YES
  std::shared_ptr<data::EnterpriseOrg> group;
  // Single chat only: the peer's account as the opener gave it (the
  // directory's or the search's spelling), the address messages go to.
  std::string peerAccount;
  // Temporary group only.
  std::string uuID;  // the talk ID of a group made here (a chat opened by its key derives it)
  std::string mReceiver;  // receiver accounts joined by ";", the own account last
  std::vector<std::shared_ptr<data::QZUser>> tempGroupReceiverArr;

  // initWithDestinationID:andConvType:andConvName:andisSearch: (a single
  // chat's ID is keyed by the bare account, a temporary group's by its key,
  // given the key or the talk ID; a group's ID stays as given).
  static ChatDestination make(std::string destinationID, std::int64_t type, std::string name, bool search);
  // ...andisSearch:andGroup:
  static ChatDestination makeWithGroup(std::string destinationID, std::int64_t type, std::string name, bool search,
                                       std::shared_ptr<data::EnterpriseOrg> group);
  // ...andisCreateGroup:andGroup: (a created group counts as joined).
  static ChatDestination makeCreatedGroup(std::string destinationID, std::int64_t type, std::string name,
                                          bool created, std::shared_ptr<data::EnterpriseOrg> group);
  // initWithTempGroupArray: the names joined by ",", the accounts joined by
  // ";" then ";" and the own account, a new UUID as the talk ID (the
  // conversation is keyed by its key).
  static ChatDestination makeTempGroup(const std::vector<std::shared_ptr<data::QZUser>>& users,
                                       const std::string& ownAccount, const std::string& uuid);

  bool isSingle() const { return conversationType == 0; }
  // Whom a single chat's messages are addressed to: the peer as given, else the key.
  const std::string& peerAddress() const { return peerAccount.empty() ? destinationID : peerAccount; }
  bool isGroup() const { return conversationType == 1; }
  bool isTempGroup() const { return conversationType == 2; }
  // Whether the membership check applies (the two group variants, type 1).
  bool checksMembership() const { return isGroup() && checkMembership_; }
  // The key of the group's member list: the ID with "_4" unless it holds "_4".
  std::string memberListKey() const;

 private:
  bool checkMembership_ = false;
};

// The parts of a ":"-separated account list that are not the own account,
// joined by ";"; nothing for no text or when no part remains.
std::optional<std::string> isReassembleDestinationID(const data::OptionalText& text, const std::string& ownAccount);

}  // namespace screens
