#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/NotificationCenter.h"

namespace screens {

struct ChatDestination;
struct ChatServices;

// What the signed-in person's chats know of their membership of each group
// during one account's run: the group-control notices that name them
// (removed, the group dissolved; added again), which the directory posts
// only once the server's lists agree, and the membership a group's chat
// found outside the group when it opened. One record for the account, so a
// send prepared after its chat went is judged as the chat would judge it.
class GroupDepartures {
 public:
  explicit GroupDepartures(platform::NotificationCenter& notifications);
  GroupDepartures(const GroupDepartures&) = delete;
  GroupDepartures& operator=(const GroupDepartures&) = delete;

  // A chat of the group opened, or learnt at last, that the person is not in
  // it; a notice heard before says more and is kept.
  void foundOutside(const std::string& groupID);
  bool hasLeft(const std::string& groupID) const;

 private:
  void heard(const platform::Notification& notification);

  // Group ID -> whether the person belongs to it, by the last notice.
  std::map<std::string, bool> heard_;
  // Groups a chat found the person outside of (a notice heard says more).
  std::set<std::string> foundOutside_;
  platform::ObserverToken observer_;
};

// Whether a message may still go to this conversation now: to a person and
// to a temporary group always, to a group only while the person has not
// left it (removed or the group dissolved). Every send of a chat asks it
// (a new one, a picked picture's, a resend), also one prepared after the
// chat went, which asks with the chat's services and destination.
bool maySendTo(const ChatServices& services, const ChatDestination& destination);
// The same, by the account's record; none: every destination may.
bool maySendTo(const GroupDepartures* departures, const ChatDestination& destination);

}  // namespace screens
