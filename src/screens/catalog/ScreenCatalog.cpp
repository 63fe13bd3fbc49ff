#include "screens/catalog/ScreenCatalog.h"

#include "screens/chat/ChatHistoryViewController.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "screens/documents/DocumentsViewController.h"
#include "screens/settings/PersonCenterViewController.h"

namespace screens {

shell::ScreenFactory makeScreenFactory(ScreenServices services) {
  return [services](const std::string& name) -> ui::Screen* {
    namespace n = shell::screen_names;
    if (name == n::kChatHistory)
      return new ChatHistoryViewController({services.notifications, {}, {}, services.picture});
    if (name == n::kEnterpriseContacts && services.preferences)
      return new EnterpriseContactsViewController({services.notifications, *services.preferences,
                                                   services.conversations, services.announcements, services.picture});
    if (name == n::kDocuments) return new DocumentsViewController("0", "", "", "", false, services.notifications);
    if (name == n::kPersonCenter)
      return new PersonCenterViewController(
          {services.notifications, services.logout, services.preferences, services.picture, {},
           services.rememberedPassword});
    return nullptr;
  };
}

}  // namespace screens
