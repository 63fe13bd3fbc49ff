/*
 * Tracks which groups the signed-in account has left and answers whether a chat may still send. It
 * learns from group-change notifications heard while it lives and from groups reported through
 * foundOutside. A heard event outranks foundOutside, so a later Added clears a departure found
 * outside.
 */
#include "screens/chat/GroupDepartures.h"

#include <memory>

#include "core/NotificationNames.h"
#include "data/GroupControlMessage.h"
#include "screens/chat/ChatDestination.h"
#include "screens/chat/ChatGroupEvents.h"
#include "screens/chat/ChatServices.h"

namespace screens {

GroupDepartures::GroupDepartures(platform::NotificationCenter& notifications)
    : observer_(notifications.observe(core::notifications::kGroupInformationChange,
                                      [this](const platform::Notification& n) { heard(n); })) {}

void GroupDepartures::heard(const platform::Notification& notification) {
  const auto* control = platform::objectAs<std::shared_ptr<data::Message>>(notification);
  // A notification without a message object is ignored.
  if (!control || !*control) return;
  const auto group = data::GroupControlMessage::groupIDOf(**control);
  if (!group) return;
  // Read as the group's chat reads it.
  switch (chatGroupEventFor(**control, *group, signedInAccount())) {
    // The last event heard for a group replaces any earlier one.
    case ChatGroupEvent::Removed: heard_[*group] = false; break;
    case ChatGroupEvent::Added: heard_[*group] = true; break;
    case ChatGroupEvent::None: break;
  }
}

void GroupDepartures::foundOutside(const std::string& groupID) { foundOutside_.insert(groupID); }

bool GroupDepartures::hasLeft(const std::string& groupID) const {
  // A heard entry decides alone: removed means left, added means not left.
  if (auto told = heard_.find(groupID); told != heard_.end()) return !told->second;
  return foundOutside_.count(groupID) > 0;
}

bool maySendTo(const ChatServices& services, const ChatDestination& destination) {
  return maySendTo(services.groupDepartures.get(), destination);
}

bool maySendTo(const GroupDepartures* departures, const ChatDestination& destination) {
  // Sending is allowed for non-group chats and when there is no departure record.
  if (!destination.isGroup() || !departures) return true;
  return !departures->hasLeft(destination.destinationID);
}

}  // namespace screens
