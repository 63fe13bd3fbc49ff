#pragma once
#include <functional>

#include "platform/NotificationCenter.h"
#include "shell/RootScreen.h"

namespace screens {

// The settings tab's root; its logout button ends the session, and so does
// the server's sign-out notice ("NotificationLoginOut") once the screen has
// been shown.
class PersonCenterViewController : public shell::RootScreen {
  Q_OBJECT
 public:
  explicit PersonCenterViewController(std::function<void()> onLogout,
                                      platform::NotificationCenter* notifications = nullptr,
                                      QWidget* parent = nullptr);
  void logout();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::function<void()> logout_;
  platform::NotificationCenter* notifications_;
  platform::ObserverToken signedOut_;
};

}  // namespace screens
