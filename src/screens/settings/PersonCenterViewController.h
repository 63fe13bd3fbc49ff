#pragma once
#include <functional>

#include "shell/RootScreen.h"

namespace screens {

// The settings tab's root; its logout button ends the session.
class PersonCenterViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit PersonCenterViewController(std::function<void()> onLogout, QWidget* parent = nullptr);
  void logout();

 private:
  std::function<void()> logout_;
};

}  // namespace screens
