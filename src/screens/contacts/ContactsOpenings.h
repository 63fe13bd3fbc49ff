#pragma once
#include <memory>
#include <string>

#include "data/EnterpriseOrg.h"

namespace ui {
class Screen;
}

namespace screens {

// The screens a tap on the contacts tab opens, made in one place: the chat
// with a person (by account, with the display name and whether a search is
// active), a group's chat, and group creation. Each answers nullptr while
// the screen it makes is not part of the program yet; the tap then opens
// nothing.
ui::Screen* makeSingleChatScreen(const std::string& account, const std::string& name, bool isSearch);
ui::Screen* makeGroupChatScreen(const std::shared_ptr<data::EnterpriseOrg>& group);
ui::Screen* makeGroupCreationScreen();

}  // namespace screens
