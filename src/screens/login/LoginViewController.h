#pragma once
#include <QMetaObject>
#include <memory>
#include <vector>

#include "screens/login/LoginController.h"
#include "screens/login/LoginServerSettingViewController.h"
#include "screens/login/LoginView.h"
#include "ui/DXAlertView.h"
#include "ui/Screen.h"
#include "ui/TextField.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace screens {

// The login screen: the dark header band with the program's icon, the
// account and password fields, the "Remember Password" and "Automatic
// Login" switches, the login button, the server settings button and the
// version. Its logic is the login controller's; this class draws it and
// passes on what the person does. A field taking the focus moves nothing
// (the desktop has no on-screen keyboard to make room for); a touch on the
// background ends the editing.
class LoginViewController : public ui::Screen,
                            public LoginView,
                            public ui::TextFieldDelegate,
                            public LoginServerSettingDelegate,
                            public ui::DXAlertViewDelegate {
  Q_OBJECT
 public:
  enum Tag { AccountTag = 1, PasswordTag = 2 };
  // The dismissal waits while the screen's presentation is still moving.
  static constexpr double kDismissDelay = 0.8;

  // `isLogout`: made by a logout (no automatic or hand-off login at load and
  // appearance).
  LoginViewController(LoginController::Services services, bool isLogout, QWidget* parent = nullptr);
  ~LoginViewController() override;

  LoginController& controller() { return *controller_; }

  // Outlets.
  ui::View* superView() const { return superView_; }
  ui::View* headBgView() const { return headBgView_; }
  ui::TextField* accountTextField() const { return accountTextField_; }
  ui::TextField* passwordTextField() const { return passwordTextField_; }
  ui::Button* loginButton() const { return loginButton_; }
  ui::Button* serverListButton() const { return serverListButton_; }
  ui::Button* rememberPasswordButton() const { return rememberPasswordButton_; }
  ui::Button* automaticLoginButton() const { return automaticLoginButton_; }
  ui::Label* versionLab() const { return versionLab_; }

  // Actions.
  void actionLogin();
  void rememberPassword();
  void automaticLogin();
  void serverListBtnPressed();

  // ui::Screen
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // LoginView
  void showFields(const LoginFields& fields) override;
  void showPassword(const std::string& password) override;
  void showSwitches(bool isRememberPassword, bool isAutomaticLogin) override;
  void showAlert(const std::string& title, const std::string& message) override;
  void askQuestion(const std::string& title, const std::string& message, const std::string& cancel,
                   const std::string& confirm, std::function<void(bool)> answer) override;
  void showProgress(const std::string& text) override;
  void showSuccess(const std::string& text, platform::Duration shownFor) override;
  void showError(const std::string& text, platform::Duration shownFor) override;
  void dismissProgress() override;
  void dismissScreen() override;

  // ui::TextFieldDelegate
  bool shouldChangeCharactersInRange(ui::TextField& field, int location, int length,
                                     const QString& replacement) override;
  void textFieldDidBeginEditing(ui::TextField& field) override;
  bool textFieldShouldReturn(ui::TextField& field) override;

  // LoginServerSettingDelegate, ui::DXAlertViewDelegate
  void didFinishedEntry(ui::Screen& caller, const QString& serverIP, const QString& serverPort) override;
  void didFinishedEntry(ui::DXAlertView& caller, const QString& serverIP, const QString& serverPort) override;

 signals:
  // Each notice and alert as it comes ("notice", "error", "alert"), for the
  // program's console lines.
  void shown(const QString& kind, const QString& text);

 private:
  void build();
  void endEditing();
  void showSwitch(ui::Button* button, bool on);

  std::unique_ptr<LoginController> controller_;
  ui::View* superView_ = nullptr;
  ui::View* headBgView_ = nullptr;
  ui::View* accountView_ = nullptr;
  ui::View* passwordView_ = nullptr;
  ui::View* loginBtnBackView_ = nullptr;
  ui::TextField* accountTextField_ = nullptr;
  ui::TextField* passwordTextField_ = nullptr;
  ui::Button* loginButton_ = nullptr;
  ui::Button* serverListButton_ = nullptr;
  ui::Button* rememberPasswordButton_ = nullptr;
  ui::Button* automaticLoginButton_ = nullptr;
  ui::Label* rememberPasswordLab_ = nullptr;
  ui::Label* automaticLoginLab_ = nullptr;
  ui::Label* versionLab_ = nullptr;
  int mTextFeildTag_ = 0;
};

}  // namespace screens
