#pragma once
#include "shell/RootScreen.h"

namespace screens {

// The personal contacts. Its bar's menu button reveals the slide menu, and
// while it shows the menu can be dragged open too.
class MyContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit MyContactsViewController(QWidget* parent = nullptr);
  // The menu button's action: anchors the top view to the right.
  void actionShowSideMenu();
  QString orgID() const { return "0"; }

  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
};

}  // namespace screens
