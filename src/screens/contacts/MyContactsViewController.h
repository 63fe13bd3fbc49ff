#pragma once
#include <QPushButton>

#include "shell/RootScreen.h"

namespace shell {
class SlidingRootController;
}

namespace screens {

// The personal contacts; its menu button reveals the slide menu.
class MyContactsViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit MyContactsViewController(shell::SlidingRootController* sliding, QWidget* parent = nullptr);
  void actionShowSideMenu();
  QString orgID() const { return "0"; }

 private:
  shell::SlidingRootController* sliding_;
};

}  // namespace screens
