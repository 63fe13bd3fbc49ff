#pragma once
#include "shell/RootScreen.h"

namespace screens {

// The chat groups (row "Group" of the slide menu). While it shows, the slide
// menu can be dragged open; its menu button action does not open it.
class GroupContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit GroupContactsViewController(QWidget* parent = nullptr);
  QString orgID() const { return "0"; }
  void actionShowSideMenu() {}

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};

}  // namespace screens
