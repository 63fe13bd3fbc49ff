/*
 * Turns received group-control messages into what one chat screen must do: talkGroupOf and
 * secondField pick apart the talk ID and the content, chatGroupEventFor and chatGroupRenameFor
 * judge them against one destination, and ChatGroupWatcher applies those judgements to incoming
 * notices. Between start and stop the watcher observes two notification names. For each notice it
 * first asks the users manager for the group list, then calls the screen's removed, added or
 * renamed handler. chatCardButtonFor and chatBackActionFor pick the right bar button and the back
 * action from the conversation type and the navigation stack.
 */
#include "screens/chat/ChatGroupEvents.h"

#include <memory>

#include "core/NotificationNames.h"
#include "core/SharedInstance.h"
#include "data/ConversationManager.h"
#include "data/GroupControlMessage.h"
#include "data/MyUserManager.h"
#include "data/UsersManager.h"

namespace screens {

namespace names = core::notifications;
using data::GroupControlMessage;

namespace {

// The group a control message is about: the part of its talk ID after the last "_".
std::optional<std::string> talkGroupOf(const data::Message& control) {
  // A message without a talk ID counts as empty and names no group.
  const std::string talk = control.talkId.value_or("");
  if (talk.empty()) return std::nullopt;
  const std::size_t underscore = talk.rfind('_');
  // "abc_42" gives "42", from the last "_" on; a talk ID without "_" is taken whole as the group.
  return underscore == std::string::npos ? talk : talk.substr(underscore + 1);
}

// The second ":" field of a content, if it has one.
std::optional<std::string> secondField(const std::string& content) {
  const std::size_t first = content.find(':');
  // A content without ":" has no second field.
  if (first == std::string::npos) return std::nullopt;
  const std::string rest = content.substr(first + 1);
  // "DEL:7;me:Ann" leaves "7;me:Ann" and gives "7;me"; "ADD:me", with no second ":", gives
  // everything after the first ":", "me".
  return rest.substr(0, rest.find(':'));
}

}  // namespace

ChatGroupEvent chatGroupEventFor(const data::Message& control, const std::string& destinationID,
                                 const std::string& ownAccount) {
  const std::string content = control.content.value_or("");
  const auto group = talkGroupOf(control);
  // Empty content, no group, or another chat's group gives None before the kind is even read.
  if (content.empty() || !group || *group != destinationID) return ChatGroupEvent::None;
  switch (GroupControlMessage::kindOf(content)) {
    case GroupControlMessage::Kind::Dissolve: return ChatGroupEvent::Removed;
    case GroupControlMessage::Kind::Delete: {
      // "DEL:<user ID>;<account>:<name>": only a field with its ";" names an account.
      const auto field = secondField(content);
      // In "DEL:7;me:Ann" the field "7;me" has ";" at 1, so "me" is compared with the own account;
      // a missing field or one without ";" stays npos and gives None.
      const std::size_t semicolon = field ? field->find(';') : std::string::npos;
      if (semicolon == std::string::npos || ownAccount.empty()) return ChatGroupEvent::None;
      return field->substr(semicolon + 1) == ownAccount ? ChatGroupEvent::Removed : ChatGroupEvent::None;
    }
    case GroupControlMessage::Kind::Add: {
      const auto field = secondField(content);
      // An add must name the own account as the whole second field; an empty own account never
      // matches, so a signed-out client is never re-added.
      return field && !ownAccount.empty() && *field == ownAccount ? ChatGroupEvent::Added : ChatGroupEvent::None;
    }
    // Other kinds, renames included, change nothing here; renames go through chatGroupRenameFor.
    default: return ChatGroupEvent::None;
  }
}

std::optional<std::string> chatGroupRenameFor(const data::Message& control, const std::string& destinationID) {
  const auto group = talkGroupOf(control);
  if (!group || *group != destinationID) return std::nullopt;
  return GroupControlMessage::newNameOf(control.content.value_or(""));
}

ChatGroupWatcher::ChatGroupWatcher(platform::NotificationCenter& notifications, std::string destinationID,
                                   Handlers handlers, bool isGroupChat)
    : notifications_(notifications),
      destinationID_(std::move(destinationID)),
      handlers_(std::move(handlers)),
      isGroupChat_(isGroupChat) {}

void ChatGroupWatcher::start() {
  // A second start while observing adds nothing, so each notice reaches the handlers once.
  if (!observers_.empty()) return;
  observers_.push_back(notifications_.observe(names::kGroupInformationChange,
                                              [this](const platform::Notification& n) { informationChange(n); }));
  observers_.push_back(notifications_.observe(names::kNotificationGroupReName,
                                              [this](const platform::Notification& n) { nameChange(n); }));
}

// Dropping the tokens empties observers_, so a later start observes again.
void ChatGroupWatcher::stop() { observers_.clear(); }

std::string signedInAccount() {
  auto* me = core::SharedInstance<data::MyUserManager>::get();
  // No user manager or no user info gives an empty account, which chatGroupEventFor never matches.
  if (!me || !me->myUserInfo()) return {};
  return me->myUserInfo()->userAccount.value_or("");
}

void ChatGroupWatcher::askForGroups(const platform::Notification& n) const {
  // One-to-one and temporary chats never ask for the group list.
  if (!isGroupChat_) return;
  auto* users = core::SharedInstance<data::UsersManager>::get();
  if (!users) return;
  const auto* control = platform::objectAs<std::shared_ptr<data::Message>>(n);
  // A notice whose object is not a message still asks, with an empty message ID.
  users->prepareToGetGroupListAfterNotice(control && *control ? (*control)->messageID.value_or("") : std::string());
}

void ChatGroupWatcher::informationChange(const platform::Notification& n) {
  // The group list is asked for before the message is checked, so notices about other groups, or
  // without a message, still trigger it.
  askForGroups(n);
  const auto* control = platform::objectAs<std::shared_ptr<data::Message>>(n);
  if (!control || !*control) return;
  // The account is read at each notice rather than kept, so it follows whoever is signed in now.
  switch (chatGroupEventFor(**control, destinationID_, signedInAccount())) {
    case ChatGroupEvent::Removed:
      if (handlers_.removed) handlers_.removed();
      break;
    case ChatGroupEvent::Added:
      if (handlers_.added) handlers_.added();
      break;
    case ChatGroupEvent::None: break;
  }
}

void ChatGroupWatcher::nameChange(const platform::Notification& n) {
  askForGroups(n);
  const auto* control = platform::objectAs<std::shared_ptr<data::Message>>(n);
  if (!control || !*control) return;
  auto name = chatGroupRenameFor(**control, destinationID_);
  if (!name) return;
  // Without a conversation manager the stored conversation keeps its name, but the handler still
  // gets the new one.
  if (auto* conversations = core::SharedInstance<data::ConversationManager>::get())
    conversations->updateConversationWithConName(destinationID_, *name);
  if (handlers_.renamed) handlers_.renamed(*name);
}

// Type 0 shows the card; type 1 shows group settings unless the input area is hidden; any other
// type, or a hidden one, shows nothing.
ChatCardButton chatCardButtonFor(std::int64_t conversationType, bool ishiddenToolBar) {
  if (conversationType == 0) return ChatCardButton::Card;
  if (conversationType == 1 && !ishiddenToolBar) return ChatCardButton::GroupSettings;
  return ChatCardButton::None;
}

ChatBackAction chatBackActionFor(const ChatDestination& destination, const ChatStack& stack) {
  // The order of checks matters: a temporary group is tested before the general group rule, and
  // single chats are reached last.
  if (destination.isTempGroup()) return stack.rootIsConversationList ? ChatBackAction::PopToRoot : ChatBackAction::PopOne;
  if (!destination.isSingle()) return destination.isFromGroup ? ChatBackAction::PopToRoot : ChatBackAction::PopOne;
  if (destination.issearchChat) return ChatBackAction::PopToRoot;
  // A single chat on a stack of 3 whose lower screen is the contacts picker pops to the root; on a
  // stack of 2 it pops one.
  if (stack.count > 2 && stack.belowIsContactsPicker) return ChatBackAction::PopToRoot;
  return ChatBackAction::PopOne;
}

}  // namespace screens
