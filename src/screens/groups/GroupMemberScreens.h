#pragma once
#include <string>

#include "screens/groups/GroupMemberServices.h"

namespace ui {
class Screen;
}

namespace screens {

class EnterpriseContactsViewController;
// What the member screens are made with, from what the contacts tab was
// given (no text-message composer on the desktop).
GroupMemberServices groupMemberServices(const EnterpriseContactsViewController& tab);

// The group settings' ways into the member screens: each pushes its screen
// on `from`'s stack (bottom bar hidden), made with what the program's
// contacts tab was given; Back from a members screen opened after a removal
// returns to `from`. Without a stack or a contacts tab nothing opens.
void openGroupMembers(ui::Screen& from, const std::string& groupID, const std::string& groupName);
void openMemberRemoval(ui::Screen& from, const std::string& groupID, const std::string& groupName);

}  // namespace screens
