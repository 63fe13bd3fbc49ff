#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DesktopServices.h"
#include "core/LoginHandOff.h"
#include "core/SharedInstance.h"
#include "platform/NotificationCenter.h"
#include "platform/Preferences.h"
#include "platform/RunLoop.h"

namespace core {

class AccountServices;
class ConnectionManager;

// The client status. Only `UserStatusOnline` lets queued commands leave.
enum UserStatus : std::uint64_t {
  UserStatusOffline = 0,
  UserStatusOnline = 1,
  UserStatusSigningIn = 2,
  UserStatusReconnecting = 3,
  UserStatusOfflineLogin = 4,  // main screen shown from stored data before the server answered
};

// The top-level screen.
enum CurrentView : std::uint64_t {
  CurrentViewLogin = 0,
  CurrentViewMain = 1,
};

// Where the application stands in its life cycle.
enum class ApplicationState { Active, Inactive, Background };

// The application delegate. It holds what the whole client reads (the client
// status, the top-level screen, the credentials typed at login), and, once
// the composition root has attached its collaborators, runs the application's
// life: launch, the switches between the login and the main screen, the
// connection notices in the status bar, reachability changes, the passage to
// and from the background, termination and the login hand-off by URL. Main
// thread only. Reached through `AppDelegate::shared()`.
class AppDelegate {
 public:
  struct Collaborators {
    platform::RunLoop& loop;
    platform::NotificationCenter& notifications;
    platform::Preferences& preferences;
    ConnectionManager& connection;
    AccountServices& account;
    DesktopServices desktop;
    // The file-server client's `disconnection`, once there is one.
    std::function<void()> disconnectFileServer;
  };

  AppDelegate() = default;
  ~AppDelegate();
  AppDelegate(const AppDelegate&) = delete;
  AppDelegate& operator=(const AppDelegate&) = delete;

  static AppDelegate* shared() { return SharedInstance<AppDelegate>::get(); }

  // Called once by the composition root, before the launch.
  void attach(Collaborators collaborators);
  // Detached before the collaborators go.
  void detach();

  // --- client status and credentials ---
  std::uint64_t userStatus() const { return userStatus_; }
  // Written by the connection manager alone.
  void setUserStatus(std::uint64_t status) { userStatus_ = status; }
  bool isOnline() const { return userStatus_ == UserStatusOnline; }

  std::uint64_t applicationCurrentView() const { return applicationCurrentView_; }
  void setApplicationCurrentView(std::uint64_t view) { applicationCurrentView_ = view; }

  // Absent until a login sets them. The password stays in memory only.
  const std::optional<std::string>& userAccount() const { return userAccount_; }
  void setUserAccount(std::optional<std::string> account) { userAccount_ = std::move(account); }
  const std::optional<std::string>& userPassword() const { return userPassword_; }
  void setUserPassword(std::optional<std::string> password) { userPassword_ = std::move(password); }

  bool loginFromOtherApp() const { return loginFromOtherApp_; }
  void setLoginFromOtherApp(bool value) { loginFromOtherApp_ = value; }
  // The last hand-off taken; its password lives only here, never in the
  // preferences file. The login screen takes it when it logs in with it.
  const std::optional<LoginHandOff>& pendingHandOff() const { return handOff_; }
  std::optional<LoginHandOff> takeHandOff();

  // --- platform callbacks ---
  void applicationDidFinishLaunching();
  // A login hand-off URL; answers true whatever it holds. While the main
  // screen shows it changes nothing; one for another account is answered
  // with a notice that names both accounts.
  bool applicationOpenURL(const std::string& url);
  static constexpr platform::Duration kHandOffNoticeTime = platform::Duration(4000);
  // The window stopped or started being active; each posts its notification.
  void applicationWillResignActive();
  void applicationDidEnterBackground();
  void applicationWillEnterForeground();
  void applicationDidBecomeActive();
  void applicationWillTerminate();
  // The reachability monitor saw a change.
  void reachabilityBeChanged();

  // --- operations for other parts ---
  void switchToLoginView();
  void swithToLoginViewFromLoginout();
  void switchToMainController();
  bool checkIfNetworkReachable() const;
  bool checkIfNetworkUsingWifi() const;
  // An immediate local notice, only while the application is not active.
  void addLocalNotif(const std::string& text);
  // The account was used on another device: the login screen and an alert.
  void showMultiLoginAlert();
  // The server refused a reconnect's login: a busy server ("929") is told in
  // the status bar while the reconnect goes on; any other refusal ended the
  // session and brings the login screen with an alert of the refusal.
  void reconnectLoginRefused(std::int32_t code);
  // The download-complete notice, left out for pictures and sounds.
  void showFinishDownloadAttchement(const std::string& fileName);
  // Slides the root controller's top view back into place.
  void resetTopView();

  ApplicationState applicationState() const { return applicationState_; }
  // Whether a person is looking at the window (app::WindowLifeCycle decides).
  bool isApplicationActive() const { return applicationState_ == ApplicationState::Active; }
  bool mIsNetworkReachable() const { return isNetworkReachable_; }

 private:
  void setupConnectionObserver();
  void showNotice(const char* text, NoticeStyle style, std::optional<platform::Duration> shownFor);
  void presentLogin(bool fromLogout);

  std::uint64_t userStatus_ = UserStatusOffline;
  std::uint64_t applicationCurrentView_ = CurrentViewLogin;
  std::optional<std::string> userAccount_;
  std::optional<std::string> userPassword_;
  bool loginFromOtherApp_ = false;
  std::optional<LoginHandOff> handOff_;

  std::optional<Collaborators> c_;
  ApplicationState applicationState_ = ApplicationState::Active;
  bool isNetworkReachable_ = true;
  std::vector<platform::ObserverToken> observers_;
};

}  // namespace core
