#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/QZUser.h"

namespace ui {
class Screen;
}

namespace screens {

// What a screen asks of the member picker: the contacts tab in its picking
// mode, where people are ticked on the enterprise and personal pages (and in
// its search overlay) and handed back at "Confirm".
struct MemberPickRequest {
  // The picker's title (the tab's own page titles when empty).
  QString title;
  // Accounts that cannot be picked, e.g. the group's present members: their
  // rows show no check box and a tick on them changes nothing.
  std::vector<std::string> unpickableAccounts;
  // A person treated as already in the group (group creation started from
  // that person's details); the own account is never pickable either.
  std::string presetAccount;
  // Adding to an existing group: its stored members are unpickable too
  // (read from the store when the picker opens and again at "Confirm").
  std::string groupID;
  std::string groupName;
  // The picked people in the order they were ticked, called once at
  // "Confirm", after which the picker pops itself; never called on "Cancle".
  // They are the directory's own records, or the search overlay's records
  // of people the directory does not hold. Without it and with a group,
  // "Confirm" opens that group's members screen with the picks, which adds them.
  std::function<void(std::vector<std::shared_ptr<data::QZUser>> picked)> picked;
};

// Pushes the picker on `from`'s navigation stack (bottom bar hidden). The
// picker is made with what the program's contacts tab was given; without a
// navigation stack or a contacts tab nothing opens.
void openMemberPicker(ui::Screen& from, MemberPickRequest request);

class EnterpriseContactsViewController;
// The program's contacts tab, the root of one of the tab container's stacks
// that `from` lies under; what screens opened from elsewhere are made with.
EnterpriseContactsViewController* contactsTabOf(ui::Screen& from);

}  // namespace screens
