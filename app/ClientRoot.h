#pragma once
#include <functional>

#include "app/QtImageDecoder.h"
#include "app/QtPictureTools.h"
#include "core/AppDelegate.h"
#include "core/CmdHelperQueue.h"
#include "core/ConnectionManager.h"
#include "core/DesktopServices.h"
#include "core/DocumentManager.h"
#include "core/FileManager.h"
#include "core/NetworkHandler.h"
#include "core/SharedInstance.h"
#include "core/UnpackParse.h"
#include "data/AccountSession.h"
#include "data/AppPrefsManager.h"
#include "data/ArchiveManager.h"
#include "data/ConversationManager.h"
#include "data/DocumentAccountLink.h"
#include "data/FileServerAccountLink.h"
#include "data/MultimediaManager.h"
#include "data/MyUserManager.h"
#include "data/QZDAO.h"
#include "data/RememberedPassword.h"
#include "data/UsersManager.h"
#include "data/VideoCaptureManager.h"
#include "platform/PeerConnection.h"
#include "platform/Platform.h"
#include "platform/Timer.h"
#include "rtcsdk/RtcRoot.h"
#include "screens/login/LoginController.h"

namespace app {

// The alerts of a client that plays none.
class SilentAlertSounds : public data::AlertSounds {
 public:
  bool play(const std::string&, const std::string&, int) override { return false; }
  void stop(const std::string&) override {}
  void vibrate() override {}
};

// The composition root of the client's logic: owns one instance of every
// process-wide manager, built on the platform it is given (Qt in the program,
// simulated in tests), and registers their class accessors while it lives.
class ClientRoot {
 public:
  // `sounds` plays the alerts; none keeps the client silent (tests).
  explicit ClientRoot(platform::Platform platform, data::AlertSounds* sounds = nullptr);
  ~ClientRoot();
  ClientRoot(const ClientRoot&) = delete;
  ClientRoot& operator=(const ClientRoot&) = delete;

  platform::Platform& platform() { return platform_; }
  core::AppDelegate& appDelegate() { return appDelegate_; }
  data::AppPrefsManager& prefs() { return prefs_; }
  data::MyUserManager& myUser() { return myUser_; }
  data::ArchiveManager& archive() { return archive_; }
  core::UnpackParse& unpackParse() { return unpackParse_; }
  core::NetworkHandler& networkHandler() { return networkHandler_; }
  data::QZDAO& dao() { return dao_; }
  core::DocumentManager& documentManager() { return documentManager_; }
  core::ConnectionManager& connectionManager() { return connection_; }
  data::RememberedPassword& rememberedPassword() { return rememberedPassword_; }
  data::UsersManager& usersManager() { return usersManager_; }
  data::ConversationManager& conversationManager() { return conversations_; }
  core::FileManager& fileManager() { return fileManager_; }
  // The call SDK (`RTCSdk::sdkInstance()`), on the platform's WebSocket and
  // HTTP; the app hands it its call screen and media session factories.
  rtcsdk::RtcRoot& calls() { return calls_; }
  // The calls' media from now on go through `engine`, which outlives the root.
  void useCallMedia(platform::PeerConnectionFactory& engine);
  data::MultimediaManager& multimediaManager() { return media_; }
  data::VideoCaptureManager& videoCaptureManager() { return videoCapture_; }

  // Attaches the desktop to the application delegate and launches it: the
  // login screen comes up. Called once.
  void launch(core::DesktopServices desktop, std::function<void()> disconnectFileServer = {});
  // What a login screen is given.
  screens::LoginController::Services loginServices();
  // The logout, from the settings tab or forced by the server ("DPU",
  // whatever screen shows): the session ends now (connection closed, the
  // account ended as every way back to the login screen ends it: directory
  // and conversations cleared, file and document sessions closed) under the
  // blocking "Quiting" notice; 2.0 s later the notice goes and 0.1 s after
  // that the messaging client disconnects and the login screen shown after
  // a logout (no automatic login) comes up. A logout under way is not
  // started again.
  void logout();
  // From `logout` until its last step has shown the login screen.
  bool isLoggingOut() const { return loggingOut_; }
  static constexpr platform::Duration kLogoutDelay = platform::Duration(2000);
  static constexpr platform::Duration kLogoutStep = platform::Duration(100);
  // Shows (true) or takes away (false) the "Quiting" notice; set by the window.
  void setLogoutNotice(std::function<void(bool shown)> notice) { logoutNotice_ = std::move(notice); }

  // Sent with every login as "bundleid".
  static constexpr const char* kBundleId = "KorvexIM";

 private:
  platform::Platform platform_;
  core::AppDelegate appDelegate_;
  core::SharedInstance<core::AppDelegate>::Registration appDelegateRegistration_{&appDelegate_};
  data::AppPrefsManager prefs_;
  core::SharedInstance<data::AppPrefsManager>::Registration prefsRegistration_{&prefs_};
  data::MyUserManager myUser_;
  core::SharedInstance<data::MyUserManager>::Registration myUserRegistration_{&myUser_};
  data::ArchiveManager archive_{myUser_};
  core::SharedInstance<data::ArchiveManager>::Registration archiveRegistration_{&archive_};
  core::UnpackParse unpackParse_;
  core::SharedInstance<core::UnpackParse>::Registration unpackParseRegistration_{&unpackParse_};
  core::NetworkHandler networkHandler_{platform_.loop, platform_.network, platform_.notifications, appDelegate_,
                                       unpackParse_};
  core::SharedInstance<core::NetworkHandler>::Registration networkHandlerRegistration_{&networkHandler_};
  // The profile requests of one verb, one at a time.
  core::CmdHelperQueue cmdHelperQueue_{networkHandler_};
  core::SharedInstance<core::CmdHelperQueue>::Registration cmdHelperQueueRegistration_{&cmdHelperQueue_};
  data::QZDAO dao_{platform_.loop, platform_.makeSerialQueue("QZDAO")};
  core::SharedInstance<data::QZDAO>::Registration daoRegistration_{&dao_};
  data::DocumentAccountLink documentAccount_{prefs_, myUser_, archive_, dao_};
  core::DocumentManager documentManager_{platform_.loop,   platform_.network, platform_.notifications,
                                         appDelegate_,     documentAccount_,
                                         platform_.makeSerialQueue("GCD.DocumentFileQueue")};
  core::SharedInstance<core::DocumentManager>::Registration documentManagerRegistration_{&documentManager_};
  QtImageDecoder imageDecoder_;
  data::UsersManager usersManager_{platform_, unpackParse_, networkHandler_, dao_,
                                   myUser_,   archive_,     prefs_,          imageDecoder_};
  core::SharedInstance<data::UsersManager>::Registration usersManagerRegistration_{&usersManager_};
  data::FileServerAccountLink fileServerAccount_{prefs_, archive_, dao_, appDelegate_};
  core::FileManager fileManager_{platform_, appDelegate_, fileServerAccount_};
  core::SharedInstance<core::FileManager>::Registration fileManagerRegistration_{&fileManager_};
  SilentAlertSounds silentSounds_;
  QtPictureTools pictureTools_;
  // Set by launch: the window the media manager's alerts go to.
  core::ApplicationWindow* window_ = nullptr;
  data::MultimediaManager media_;
  core::SharedInstance<data::MultimediaManager>::Registration mediaRegistration_{&media_};
  data::VideoCaptureManager videoCapture_{platform_.loop, platform_.media, archive_};
  core::SharedInstance<data::VideoCaptureManager>::Registration videoCaptureRegistration_{&videoCapture_};
  data::ConversationManager conversations_{platform_.loop,  platform_.pool, platform_.notifications, unpackParse_,
                                           networkHandler_, appDelegate_,   dao_,                    myUser_,
                                           prefs_,          archive_,       usersManager_,           media_};
  core::SharedInstance<data::ConversationManager>::Registration conversationsRegistration_{&conversations_};
  data::AccountSession accountSession_{{prefs_, myUser_, archive_, dao_, usersManager_, conversations_, fileManager_,
                                        documentManager_, kBundleId}};
  core::ConnectionManager connection_{platform_.loop,  platform_.notifications, appDelegate_,
                                      networkHandler_, unpackParse_,            accountSession_};
  core::SharedInstance<core::ConnectionManager>::Registration connectionRegistration_{&connection_};
  data::RememberedPassword rememberedPassword_{platform_.secrets};
  rtcsdk::RtcRoot calls_{platform_.loop, platform_.http, platform_.webSockets};
  platform::DelayedCalls logoutSteps_{platform_.loop};
  std::function<void(bool)> logoutNotice_;
  bool loggingOut_ = false;
  // The server's forced logout, for as long as the root lives.
  platform::ObserverToken forcedLogout_;
};

}  // namespace app
