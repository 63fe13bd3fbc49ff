/*
 * Builds chat destinations for the chat initialisers and derives keys from them. Every variant
 * goes through make, which normalises the ID by type. The group variants add the group record and
 * turn on the membership check, and the created variant also marks creation. Temporary groups are
 * built directly from picked users.
 */
#include "screens/chat/ChatDestination.h"

#include "data/AccountKey.h"
#include "data/TemporaryGroupKey.h"

namespace screens {

ChatDestination ChatDestination::make(std::string destinationID, std::int64_t type, std::string name, bool search) {
  ChatDestination d;
  if (type == 0) {
    // For a type 0 chat, "Ann@Corp" becomes the bare key "ann". The raw spelling stays in
    // peerAccount for addressing.
    d.destinationID = data::directoryKey(destinationID);
    d.peerAccount = std::move(destinationID);
  } else if (type == 2) {
    // Either a key or a talk ID gives the same temporary-group key.
    d.destinationID = data::TemporaryGroupKey::keyOf(destinationID);
  } else {
    d.destinationID = std::move(destinationID);
  }
  d.destinationName = std::move(name);
  d.conversationType = type;
  d.issearchChat = search;
  return d;
}

ChatDestination ChatDestination::makeWithGroup(std::string destinationID, std::int64_t type, std::string name,
                                               bool search, std::shared_ptr<data::EnterpriseOrg> group) {
  ChatDestination d = make(std::move(destinationID), type, std::move(name), search);
  d.group = std::move(group);
  // Only the group variants set this, and checksMembership still requires type 1.
  d.checkMembership_ = true;
  return d;
}

ChatDestination ChatDestination::makeCreatedGroup(std::string destinationID, std::int64_t type, std::string name,
                                                  bool created, std::shared_ptr<data::EnterpriseOrg> group) {
  // A created group is never a search chat.
  ChatDestination d = makeWithGroup(std::move(destinationID), type, std::move(name), false, std::move(group));
  d.isCreateGroup = created;
  return d;
}

ChatDestination ChatDestination::makeTempGroup(const std::vector<std::shared_ptr<data::QZUser>>& users,
                                               const std::string& ownAccount, const std::string& uuid) {
  ChatDestination d;
  d.tempGroupReceiverArr = users;
  std::string names, accounts;
  for (std::size_t i = 0; i < users.size(); ++i) {
    const auto& user = users[i];
    if (i > 0) {
      names += ",";
      accounts += ";";
    }
    // A null user still adds its separators: [a, null, b] gives the names "a,,b".
    if (user) {
      names += user->userName.value_or("");
      accounts += user->userAccount.value_or("");
    }
  }
  d.destinationName = names;
  // The accounts "a;b" with own account "me" give "a;b;me". No users give ";me".
  d.mReceiver = accounts + ";" + ownAccount;
  d.uuID = uuid;
  d.destinationID = data::TemporaryGroupKey::ofTalkID(uuid);
  d.conversationType = 2;
  return d;
}

std::string ChatDestination::memberListKey() const {
  // "g1" gives "g1_4". Any ID with "_4" anywhere, such as "g1_4" or "x_45", stays unchanged.
  return destinationID.find("_4") == std::string::npos ? destinationID + "_4" : destinationID;
}

std::optional<std::string> isReassembleDestinationID(const data::OptionalText& text, const std::string& ownAccount) {
  if (!text) return std::nullopt;
  std::string joined;
  bool any = false;
  std::size_t start = 0;
  // Splits on every ':'. With own "me", "me:bob:carol" gives "bob;carol", and "me" alone gives
  // nothing.
  while (start <= text->size()) {
    std::size_t colon = text->find(':', start);
    std::string part = text->substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    if (part != ownAccount) {
      if (any) joined += ";";
      joined += part;
      any = true;
    }
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  if (!any) return std::nullopt;
  return joined;
}

}  // namespace screens
