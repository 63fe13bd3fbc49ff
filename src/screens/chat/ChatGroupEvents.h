#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/Message.h"
#include "platform/NotificationCenter.h"
#include "screens/chat/ChatDestination.h"

namespace screens {

// What a received group-control message means for the chat of `destinationID`,
// judged by the kind its prefix names (the text before the first ":"), never
// by a marker found elsewhere in the content: a member whose name holds "DEG"
// removes nobody.
enum class ChatGroupEvent {
  None,
  // The own account was removed ("DEL" naming it after the ";" of its second
  // field), or the group was dissolved ("DEG"): input is no longer possible.
  Removed,
  // The own account was added ("ADD" naming it in its second field).
  Added,
};
ChatGroupEvent chatGroupEventFor(const data::Message& control, const std::string& destinationID,
                                 const std::string& ownAccount);
// The signed-in person's account, empty while no user manager is registered.
std::string signedInAccount();
// The new name a "REG" message gives the chat of `destinationID`; nothing
// for another group or another kind.
std::optional<std::string> chatGroupRenameFor(const data::Message& control, const std::string& destinationID);

// Follows the group-control notices for the chat's life (on top or under
// other screens): a group chat asks for the group list again at every
// notice (once for the notice, however many chats are open; a one-to-one or
// temporary chat never); those about this chat's group tell the screen. A
// rename also renames the conversation in memory and store.
class ChatGroupWatcher {
 public:
  struct Handlers {
    std::function<void()> removed;
    std::function<void()> added;
    std::function<void(const std::string& name)> renamed;
  };
  ChatGroupWatcher(platform::NotificationCenter& notifications, std::string destinationID, Handlers handlers,
                   bool isGroupChat = true);
  void start();
  void stop();

 private:
  void informationChange(const platform::Notification& notification);
  void nameChange(const platform::Notification& notification);

  // Asks for the group list after the notice of this message, when a group chat.
  void askForGroups(const platform::Notification& notification) const;

  platform::NotificationCenter& notifications_;
  std::string destinationID_;
  Handlers handlers_;
  bool isGroupChat_;
  std::vector<platform::ObserverToken> observers_;
};

// The chat's right bar button.
enum class ChatCardButton { None, Card, GroupSettings };
// A single chat shows its card; a group chat its settings while the own
// account belongs to it; a temporary group none.
ChatCardButton chatCardButtonFor(std::int64_t conversationType, bool ishiddenToolBar);

// Where the back button leads.
enum class ChatBackAction { PopOne, PopToRoot };
// What the back button sees of the navigation stack.
struct ChatStack {
  std::size_t count = 0;                   // screens on the stack, this chat included
  bool rootIsConversationList = false;     // the stack starts with the conversation list
  bool belowIsContactsPicker = false;      // the screen under this chat is the contacts picker
};
// A temporary group goes back to the conversation list when the stack
// starts with it, else one screen (never stuck); a group chat made right
// after creating its group goes to the root, else one screen; a single chat
// opened from a search result, or over the contacts picker on a stack of
// more than two, goes to the root, else one screen.
ChatBackAction chatBackActionFor(const ChatDestination& destination, const ChatStack& stack);

}  // namespace screens
