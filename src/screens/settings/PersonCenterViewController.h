#pragma once
#include <functional>

#include "platform/NotificationCenter.h"
#include "shell/RootScreen.h"

namespace ui {
class Button;
}

namespace screens {

// The settings tab's root; its logout button ends the session, and so does
// the server's sign-out notice ("NotificationLoginOut") once the screen has
// been about to show the first time.
class PersonCenterViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit PersonCenterViewController(std::function<void()> onLogout,
                                      platform::NotificationCenter* notifications = nullptr,
                                      QWidget* parent = nullptr);
  void logout();
  ui::Button* logoutButton() const { return logoutButton_; }

  void viewWillAppear(bool animated) override;

 protected:
  void layoutSubviews() override;

 private:
  std::function<void()> logout_;
  platform::NotificationCenter* notifications_;
  platform::ObserverToken signedOut_;
  ui::Button* logoutButton_;
};

}  // namespace screens
