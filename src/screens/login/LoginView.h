#pragma once
#include <functional>
#include <string>

#include "platform/Clock.h"

namespace screens {

// What the login screen shows: its fields and switches.
struct LoginFields {
  std::string account;
  std::string password;
  std::string serverIP;    // the screen's `severIPTest`
  std::string serverPort;  // the screen's `severPortTest`
  bool isRememberPassword = false;
  bool isAutomaticLogin = false;
};

// The visible side of the login screen, as the login controller drives it.
class LoginView {
 public:
  virtual ~LoginView() = default;
  // The fields' texts and the switches.
  virtual void showFields(const LoginFields& fields) = 0;
  // The password field alone (the keyring's late answer).
  virtual void showPassword(const std::string& password) = 0;
  // The switches alone (the fields keep what is typed).
  virtual void showSwitches(bool isRememberPassword, bool isAutomaticLogin) = 0;
  // An alert with one button "Confirm"; title and message are string-table keys.
  virtual void showAlert(const std::string& title, const std::string& message) = 0;
  // A question with two buttons, shown as given: `cancel` first (the one
  // Escape and Return press) and `confirm`. `answer` is told true after
  // `confirm`, false after `cancel`.
  virtual void askQuestion(const std::string& title, const std::string& message, const std::string& cancel,
                           const std::string& confirm, std::function<void(bool)> answer) = 0;
  // A progress notice over the screen that blocks touches until it goes.
  virtual void showProgress(const std::string& text) = 0;
  // The notice becomes a tick or a cross with the text, gone after `shownFor`.
  virtual void showSuccess(const std::string& text, platform::Duration shownFor) = 0;
  virtual void showError(const std::string& text, platform::Duration shownFor) = 0;
  virtual void dismissProgress() = 0;
  // The screen asks to be taken away (after a successful login).
  virtual void dismissScreen() = 0;
};

}  // namespace screens
