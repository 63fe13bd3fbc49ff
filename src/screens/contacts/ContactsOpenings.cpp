/*
 * Default makers for the tab's openings. Each one returns nullptr, and the tab opens nothing for
 * nullptr.
 */
#include "screens/contacts/ContactsOpenings.h"

namespace screens {

ui::Screen* makeSingleChatScreen(const std::string&, const std::string&, bool) { return nullptr; }

ui::Screen* makeGroupChatScreen(const std::shared_ptr<data::EnterpriseOrg>&) { return nullptr; }

ui::Screen* makeGroupCreationScreen() { return nullptr; }

}  // namespace screens
