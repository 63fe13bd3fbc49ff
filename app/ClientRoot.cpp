#include "app/ClientRoot.h"

#include "core/NotificationNames.h"
#include "rtcsdk/PeerConnectionSession.h"
#include "screens/calls/CallScreenWidget.h"

namespace app {

ClientRoot::ClientRoot(platform::Platform platform, data::AlertSounds* sounds)
    : platform_(std::move(platform)),
      media_({platform_.loop, platform_.media, myUser_, archive_, sounds != nullptr ? *sounds : silentSounds_,
              imageDecoder_, pictureTools_,
              [this](const std::string& title, const std::string& message, const std::string& button) {
                if (window_) window_->showAlert(title, message, button);
              },
              &platform_.pool, &platform_.largeDecodes}) {
  conversations_.setFileUploader(&fileManager_);
  // Stale temporary files in the account's folders go off the main thread.
  archive_.setBackgroundPool(&platform_.pool);
  // A rename the server confirmed reaches the group's stored conversation too.
  usersManager_.setGroupRenamed([this](const std::string& groupID, const std::string& name) {
    conversations_.updateConversationWithConName(groupID, name);
  });
  // New messages raise a local notice while the program is not active.
  conversations_.setLocalNotifier([this](const std::string& text) { appDelegate_.addLocalNotif(text); });
  forcedLogout_ = platform_.notifications.observe(core::notifications::kNotificationLoginOut,
                                                  [this](const platform::Notification&) { logout(); });
  // Kicked off or refused at a reconnect, the messaging link is already
  // gone: a running call ends and only its end on the call server's socket
  // can still go.
  connection_.setSessionEndListener([this] { calls_.sdk().endCall(); });
  // The SDK shows its call screen in the window; its media need an engine
  // (useCallMedia) and until then the call has none.
  calls_.sdk().setCallScreenFactory(screens::CallScreenWidget::factory());
}

void ClientRoot::useCallMedia(platform::PeerConnectionFactory& engine) {
  calls_.sdk().setSessionFactory(rtcsdk::PeerConnectionSession::factory(platform_.loop, engine));
}

ClientRoot::~ClientRoot() { appDelegate_.detach(); }

void ClientRoot::launch(core::DesktopServices desktop, std::function<void()> disconnectFileServer) {
  window_ = &desktop.window;
  if (!disconnectFileServer) disconnectFileServer = [this] { fileManager_.disconnection(); };
  appDelegate_.attach({platform_.loop, platform_.notifications, platform_.preferences, connection_, accountSession_,
                       desktop, std::move(disconnectFileServer)});
  appDelegate_.applicationDidFinishLaunching();
}

screens::LoginController::Services ClientRoot::loginServices() {
  return {appDelegate_, connection_, platform_.notifications, platform_.preferences,
          prefs_,       myUser_,     rememberedPassword_,     platform_.loop};
}

void ClientRoot::logout() {
  if (loggingOut_) return;
  loggingOut_ = true;
  // Nothing the session laid over its screens (a picture viewer, an alert
  // whose button would act for the ended account) stays under the notice.
  if (window_) window_->closeOverlays();
  // A call ends first, while its end can still reach the peer.
  calls_.sdk().endCall();
  networkHandler_.flushSendQueue();
  connection_.disconnectFromServer();
  accountSession_.endAccount();
  if (logoutNotice_) logoutNotice_(true);
  logoutSteps_.cancelAll();
  logoutSteps_.after(kLogoutDelay, [this] {
    if (logoutNotice_) logoutNotice_(false);
    logoutSteps_.after(kLogoutStep, [this] {
      loggingOut_ = false;
      connection_.setIsLoginOut(true);
      networkHandler_.disconnect();
      appDelegate_.swithToLoginViewFromLoginout();
    });
  });
}

}  // namespace app
