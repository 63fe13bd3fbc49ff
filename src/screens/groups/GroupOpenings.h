#pragma once
#include <memory>
#include <string>

#include "data/EnterpriseOrg.h"
#include "data/QZUser.h"

namespace ui {
class Screen;
}

namespace screens {

// The ways other screens open the group screens. Each pushes its screen on
// `from`'s navigation stack, made with what the program's contacts tab was
// given; without a stack or a contacts tab nothing opens.

// The group settings of a group (the group chat's card button), with the
// record the chat holds of it.
void openGroupSettings(ui::Screen& from, const data::EnterpriseOrg& group);
// The same by the group's ID and name: the group list's record of it when the
// directory holds one (the name given when that record has none), otherwise
// a record of these two alone (whose owner the screen learns from the group
// list it asks for).
void openGroupSettings(ui::Screen& from, const std::string& groupID, const std::string& groupName);

// Group creation (bottom bar hidden), with the contact whose details opened it
// as the preset member, or none (the contacts tab's create row).
void openGroupCreation(ui::Screen& from, std::shared_ptr<data::QZUser> preset = nullptr);

}  // namespace screens
