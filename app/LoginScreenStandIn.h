#pragma once
#include <memory>

#include "screens/login/LoginController.h"
#include "screens/login/LoginView.h"
#include "ui/Screen.h"

namespace ui {
class Label;
}

namespace app {

// Stands in for the login screen until it is built: the login controller's
// notices and fields in plain labels, each notice also as a line on standard
// output ("login screen: <text>"). The controller follows the screen's life
// cycle, which the window runs.
class LoginScreenStandIn : public ui::Screen, public screens::LoginView {
  Q_OBJECT
 public:
  LoginScreenStandIn(screens::LoginController::Services services, bool isLogout, QWidget* parent = nullptr);
  ~LoginScreenStandIn() override;

  screens::LoginController& controller() { return *controller_; }
  QString noticeText() const;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void showFields(const screens::LoginFields& fields) override;
  void showProgress(const std::string& text) override;
  void showSuccess(const std::string& text, platform::Duration shownFor) override;
  void showError(const std::string& text, platform::Duration shownFor) override;
  void dismissProgress() override;
  void dismissScreen() override {}

 protected:
  void layoutSubviews() override;

 private:
  void showNotice(const char* kind, const std::string& text);

  ui::Label* heading_;
  ui::Label* fields_;
  ui::Label* notice_;
  std::unique_ptr<screens::LoginController> controller_;
};

}  // namespace app
