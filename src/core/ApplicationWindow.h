#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace core {

// The window and its sliding root controller, as the application delegate
// drives them: the login screen presented over the main screen, alerts, and
// the time the platform grants after the window went to the background.
class ApplicationWindow {
 public:
  using BackgroundTaskId = std::uint64_t;

  virtual ~ApplicationWindow() = default;
  // Closes every overlay (picture viewers, alerts, sheets, menus, progress
  // notices), then takes any presented screen away and presents a new login
  // screen; one made after a logout does neither the automatic nor the
  // hand-off login.
  virtual void presentLoginScreen(bool fromLogout) = 0;
  // A new main screen on top of the root controller; the login screen goes.
  virtual void presentMainScreen() = 0;
  // Slides the top view back into place (closes an open side menu).
  virtual void resetTopView() = 0;
  // An alert with one button that only closes it.
  virtual void showAlert(const std::string& title, const std::string& message, const std::string& button) = 0;
  virtual void dismissAlerts() = 0;
  // Closes at once every overlay laid over the screens, none of them acting:
  // the account whose screens opened them has ended.
  virtual void closeOverlays() = 0;
  // Background time: `expired` runs when the platform ends it.
  virtual BackgroundTaskId beginBackgroundTask(std::function<void()> expired) = 0;
  virtual void endBackgroundTask(BackgroundTaskId id) = 0;
};

}  // namespace core
