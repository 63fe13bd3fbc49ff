#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

namespace app {

class ClientRoot;
class DesktopWindow;

// A hidden mode of the program for the end-to-end check that one program
// switching accounts keeps each account's data its own, turned on by
// KORVEXIM_ACCOUNT_SWITCH="<account>:<password>,<account>:<password>...":
// once the client is online on the main screen (logged in by its hand-off)
// and the conversation list shows KORVEXIM_ACCOUNT_SWITCH_ROWS rows (1 when
// unset), the account's list is printed ("switch: <account> list: <rows>")
// with its folder ("switch: <account> folder: <path>"); then the settings
// tab's Log Out is tapped, and on the login screen that comes back the next
// account and password are typed and Login tapped, as a person would; and
// so on for each. After the last account's lines the window is closed
// ("switch: done"); a step that did not come within the time limit ends the
// program with status 1.
class AccountSwitchRun : public QObject {
  Q_OBJECT
 public:
  static constexpr int kTimeoutMs = 30000;

  struct Login {
    std::string account;
    QString password;
  };

  AccountSwitchRun(DesktopWindow& window, ClientRoot& root, std::vector<Login> logins, int rows);
  // Null unless KORVEXIM_ACCOUNT_SWITCH names at least one account and password.
  static std::unique_ptr<AccountSwitchRun> fromEnvironment(DesktopWindow& window, ClientRoot& root);

 private:
  enum class Step { Listed, LoggingOut, LoggingIn };
  void poll();
  bool listed();
  bool logOut();
  bool logIn();
  void finish(int status, const std::string& line);

  DesktopWindow& window_;
  ClientRoot& root_;
  std::vector<Login> logins_;
  std::size_t next_ = 0;
  int rows_;
  Step step_ = Step::Listed;
  QTimer poll_;
  QElapsedTimer waited_;
};

}  // namespace app
