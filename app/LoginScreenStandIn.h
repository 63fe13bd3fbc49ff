#pragma once
#include <QLabel>
#include <QWidget>
#include <memory>

#include "screens/login/LoginController.h"
#include "screens/login/LoginView.h"

namespace app {

// Stands in for the login screen until it is built: the login controller's
// notices and fields in plain labels, each notice also as a line on standard
// output ("login screen: <text>").
class LoginScreenStandIn : public QWidget, public screens::LoginView {
  Q_OBJECT
 public:
  LoginScreenStandIn(screens::LoginController::Services services, bool isLogout, QWidget* parent = nullptr);
  ~LoginScreenStandIn() override;

  screens::LoginController& controller() { return *controller_; }
  QString noticeText() const { return notice_->text(); }

  void showFields(const screens::LoginFields& fields) override;
  void showProgress(const std::string& text) override;
  void showSuccess(const std::string& text, platform::Duration shownFor) override;
  void showError(const std::string& text, platform::Duration shownFor) override;
  void dismissProgress() override;
  void dismissScreen() override {}

 private:
  void showNotice(const char* kind, const std::string& text);

  QLabel* fields_;
  QLabel* notice_;
  std::unique_ptr<screens::LoginController> controller_;
};

}  // namespace app
