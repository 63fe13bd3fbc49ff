#pragma once
#include "shell/RootScreen.h"

namespace screens {

// The chat groups (row "Group" of the slide menu).
class GroupContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit GroupContactsViewController(QWidget* parent = nullptr);
  QString orgID() const { return "0"; }
  // The group screen's menu button does not open the menu.
  void actionShowSideMenu() {}
};

}  // namespace screens
