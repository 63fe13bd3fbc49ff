#include "screens/catalog/ScreenCatalog.h"

#include "data/AccountKey.h"
#include "data/UsersManager.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/history/ChatRecordOpening.h"
#include "screens/history/ChatRecordViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/documents/DocumentsViewController.h"
#include "screens/files/FileOpenings.h"
#include "screens/groups/GroupScreenCatalog.h"
#include "screens/settings/PersonCenterViewController.h"

namespace screens {

namespace {

// Whom a person's chat listed under `key` writes to: the spelling the
// directory gives that key (a search's "account@domain" among them), as
// every other opener hands it on; the key itself when the directory has none.
std::string directoryAddressOf(const std::string& key) {
  const auto& users = data::UsersManager::sharedManager().usersDict();
  const auto found = users.find(key);
  if (found == users.end() || !found->second || !found->second->userAccount) return key;
  const std::string& address = *found->second->userAccount;
  return data::directoryKey(address) == key ? address : key;
}

// The chat screen's initialiser for a listed conversation: the group variant
// (with the group's record when the group list holds it) for a group, the
// first variant otherwise.
ChatDestination destinationOf(const data::Conversation& c) {
  const std::string id = c.conversationID.value_or("");
  const std::string name = c.conversationName.value_or(id);
  if (c.conversationType == 0) return ChatDestination::make(directoryAddressOf(id), 0, name, false);
  if (c.conversationType != 1) return ChatDestination::make(id, c.conversationType, name, false);
  std::shared_ptr<data::EnterpriseOrg> group;
  if (const auto& groups = data::UsersManager::sharedManager().groupArray())
    for (const auto& g : *groups)
      if (g && g->orgID == id) group = g;
  return ChatDestination::makeWithGroup(id, 1, name, false, group);
}

}  // namespace

shell::ScreenFactory makeScreenFactory(ScreenServices services) {
  // One record of the groups left for the account's chats, heard from its start.
  if (services.chat && !services.chat->groupDepartures)
    services.chat->groupDepartures = std::make_shared<GroupDepartures>(services.notifications);
  return [services](const std::string& name) -> ui::Screen* {
    namespace n = shell::screen_names;
    if (name == n::kChatHistory) {
      ChatHistoryViewController::Services list{services.notifications, {}, {}, services.picture};
      if (services.chat) {
        list.openChat = [chat = *services.chat](const data::Conversation& c) -> ui::Screen* {
          return new ChatDetailViewController(chat, destinationOf(c));
        };
        // A searched user's chat is a single chat opened from a search.
        list.openSearchResult = [chat = *services.chat](const std::string& account,
                                                        const std::string& name) -> ui::Screen* {
          return new ChatDetailViewController(chat, ChatDestination::make(account, 0, name, true));
        };
      }
      return new ChatHistoryViewController(std::move(list));
    }
    if (name == n::kEnterpriseContacts && services.preferences) {
      // A person's chat by the first initialiser (type 0), a group's by the group variant.
      ContactsOpenings openings;
      if (services.chat) {
        openings.singleChat = [chat = *services.chat](const std::string& account, const std::string& name,
                                                      bool isSearch) -> ui::Screen* {
          return new ChatDetailViewController(chat, ChatDestination::make(account, 0, name, isSearch));
        };
        openings.groupChat = [chat = *services.chat](const std::shared_ptr<data::EnterpriseOrg>& group) -> ui::Screen* {
          if (!group) return nullptr;
          const std::string id = group->orgID.value_or("");
          return new ChatDetailViewController(
              chat, ChatDestination::makeWithGroup(id, 1, group->orgName.value_or(id), false, group));
        };
        openings.chatRecord = [chat = *services.chat](const ChatRecordSubject& subject) -> ui::Screen* {
          return makeChatRecordViewer(chat, subject);
        };
      }
      GroupScreenServices groups = programGroupServices(services.notifications, services.picture);
      if (services.chat)
        // The created-group variant, marked as opened right after the creation.
        groups.openings.newGroupChat = [chat = *services.chat](const std::string& id,
                                                               const std::string& name) -> ui::Screen* {
          auto group = std::make_shared<data::EnterpriseOrg>();
          group->orgID = id;
          group->orgName = name;
          ChatDestination destination = ChatDestination::makeCreatedGroup(id, 1, name, true, std::move(group));
          destination.isFromGroup = true;
          return new ChatDetailViewController(chat, std::move(destination));
        };
      openings.groupCreation = [groups] { return makeGroupCreation(groups); };
      return new EnterpriseContactsViewController({services.notifications, *services.preferences,
                                                   services.conversations, services.announcements, services.picture,
                                                   std::move(openings), services.chat ? services.chat->desktop : nullptr});
    }
    if (name == n::kDocuments) return new DocumentsViewController("0", "", "", "", false, services.notifications);
    if (name == n::kPersonCenter)
      return new PersonCenterViewController(
          {services.notifications, services.logout, services.preferences, services.picture,
           [&notifications = services.notifications] { return makeDownloadedFiles(notifications); },
           services.rememberedPassword});
    return nullptr;
  };
}

}  // namespace screens
