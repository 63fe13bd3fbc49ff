#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/KvxCommand.h"
#include "core/NetworkHandler.h"
#include "core/ReconnectBackoff.h"
#include "core/ReconnectState.h"
#include "core/SharedInstance.h"
#include "core/UnpacketParserDelegate.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/TcpSocket.h"
#include "platform/Timer.h"

namespace core {

class AccountServices;
class AppDelegate;
class ConnectionDelegate;
class UnpackParse;

// Moments of a login, for whoever measures how long it takes.
enum class LoginMilestone { SignIn, Connecting, Connected, LoginSent, LoginReply, AccountOpened, Online };

// Logs the client in to the messaging server and keeps it logged in: the
// login in timed stages (connect, then "USR"), the login reply, the
// heartbeat, the server's "SCL" check, kick-off ("OUT") and refused logins
// ("ERR"), the reconnects after the network or the server dropped the
// connection, and the disconnect after 150 s in the background. The only
// writer of the client status. Main thread only; every timer runs on the
// main run loop and a timer field never holds two timers.
class ConnectionManager : private NetworkHandlerDelegate, private UnpacketParserDelegate, private ReconnectState {
 public:
  static constexpr platform::Duration kStepDelay = platform::Duration(100);
  static constexpr platform::Duration kLoginTime = platform::Duration(10000);
  static constexpr platform::Duration kAnnounceDelay = platform::Duration(1500);
  static constexpr platform::Duration kHeartbeatInterval = platform::Duration(20000);
  static constexpr platform::Duration kReconnectDelay = platform::Duration(3000);
  static constexpr platform::Duration kReconnectStageTime = platform::Duration(15000);
  static constexpr platform::Duration kBackgroundTime = platform::Duration(150000);

  ConnectionManager(platform::RunLoop& loop, platform::NotificationCenter& notifications, AppDelegate& appDelegate,
                    NetworkHandler& networkHandler, UnpackParse& dispatcher, AccountServices& account);
  ~ConnectionManager() override;
  ConnectionManager(const ConnectionManager&) = delete;
  ConnectionManager& operator=(const ConnectionManager&) = delete;

  static ConnectionManager* sharedManager() { return SharedInstance<ConnectionManager>::get(); }

  // --- login ---
  // Starts a login with the application delegate's account and password and
  // the server in the preferences; the delegate hears the outcome.
  void signIn();
  // Ends the logged-in connection at once: heartbeat, pending steps and
  // every reconnect timer stopped, socket closed silently, status offline.
  void disconnectFromServer();

  ConnectionDelegate* loginViewDelegate() const { return loginViewDelegate_; }
  // The delegate clears itself before it goes.
  void setLoginViewDelegate(ConnectionDelegate* delegate) { loginViewDelegate_ = delegate; }

  // --- reconnect and background ---
  // Every reconnect keeps attempting, the waits growing from 3 s to 60 s,
  // until a login reply (or a logout, kick-off or refused login) ends it.
  // The network came back while the main screen is shown: the first attempt
  // 3 s later, unless the session's connection still stands.
  void prepareToReconnect();
  // The server dropped an online connection: the first attempt 3 s later.
  void prepareToReconnectServer(bool isLogining);
  // The connection is gone while the network monitor says there is no
  // network. The monitor can be wrong (containers, some VPNs, no network
  // manager), so attempts go on at the longest wait of the backoff, and the
  // first that connects logs in; the monitor's return hastens the next.
  void retryWhileUnreachable();
  // Back in the foreground with the network reachable: the first attempt now.
  void reconnectLoginServer();
  void reconnect();
  void reconnectTimeout();
  void setupEnterBackgroundTimer();
  void stopEnterBackgroundTimer();

  // --- fields ---
  std::int32_t reconnectLoginCount() const { return reconnectLoginCount_; }
  void setReconnectLoginCount(std::int32_t count) { reconnectLoginCount_ = count; }
  std::int64_t reconnectServerLoginCount() const override { return reconnectServerLoginCount_; }
  void setReconnectServerLoginCount(std::int64_t count) override {
    reconnectServerLoginCount_ = static_cast<std::int32_t>(count);
  }
  bool isLoginingReconnectServer() const { return isLoginingReconnectServer_; }
  bool isDisconnectServier() const { return isDisconnectServier_; }
  void setIsDisconnectServier(bool value) override { isDisconnectServier_ = value; }
  bool isLoginOut() const { return isLoginOut_; }
  void setIsLoginOut(bool value) { isLoginOut_ = value; }

  const platform::Timer& mBeginLoginStageTimer() const { return beginLoginStageTimer_; }
  const platform::Timer& mHeartBeatTimer() const { return heartBeatTimer_; }
  const platform::Timer& mReConnectTimer() const { return reConnectTimer_; }
  const platform::Timer& mReConnectLoginStageTimer() const { return reConnectLoginStageTimer_; }
  const platform::Timer& mReConnectServerTimer() const { return reConnectServerTimer_; }
  const platform::Timer& mReConnectServerLoginStageTimer() const { return reConnectServerLoginStageTimer_; }
  const platform::Timer& mEnterBackgroundTimer() const { return enterBackgroundTimer_; }

  // Where the server-reconnect waits come from (tests fix the jitter).
  ReconnectBackoff& serverReconnectBackoff() { return backoff_; }
  // Told each moment of a login (start-up timing).
  void setMilestoneListener(std::function<void(LoginMilestone)> listener) { milestones_ = std::move(listener); }
  // Told when the server ended the session (the account used elsewhere, or
  // a reconnect's login refused for good), once the messaging link is down:
  // a running call ends then.
  void setSessionEndListener(std::function<void()> listener) { sessionEnded_ = std::move(listener); }

 private:
  // Login stages.
  void timeoutBeginLoginStage();
  void prepareToConnectLoginServer();
  void connectLoginServer();
  void setupCMDStage(const std::string& stage);
  void prepareToLogin();
  void sendLoginCMD();
  void connectionEstablished() override;
  void connectionFailed() override;
  void abandonAttempt();

  // Replies.
  void handleResponse(const KvxCommand& command) override;
  void stopLoginStageTimers();
  void handleLoginReply(const KvxCommand& reply);
  // A login failed with the code: the login screen hears it, or, behind the
  // main screen, `reconnectRefused`.
  void loginFailed(std::int32_t code);
  void reconnectRefused(std::int32_t code);
  void doneNormalLogin();
  void handleMultiLogin();
  void answerServerCheck();

  // Heartbeat.
  void prepareToSendHeartBeat();
  void sendHeartBeatReq();
  void stopHeartbeat() { heartBeatTimer_.stop(); }

  // Reconnect and background.
  void stopReconnectTimers();
  void stopReconnectServerTimers() override;
  // Attempts after each wait of the backoff, the first `attemptsMade` waits skipped.
  void keepReconnecting(int attemptsMade);
  void armServerReconnect();
  void autoDisconnect();

  void milestone(LoginMilestone m) {
    if (milestones_) milestones_(m);
  }

  platform::RunLoop& loop_;
  platform::NotificationCenter& notifications_;
  AppDelegate& appDelegate_;
  NetworkHandler& networkHandler_;
  UnpackParse& dispatcher_;
  AccountServices& account_;

  ConnectionDelegate* loginViewDelegate_ = nullptr;
  std::int32_t reconnectLoginCount_ = 0;
  std::int32_t reconnectServerLoginCount_ = 0;
  bool isLoginingReconnectServer_ = false;
  bool isDisconnectServier_ = false;
  bool isLoginOut_ = false;

  platform::Timer beginLoginStageTimer_;
  platform::Timer heartBeatTimer_;
  platform::Timer reConnectTimer_;
  platform::Timer reConnectLoginStageTimer_;
  platform::Timer reConnectServerTimer_;
  platform::Timer reConnectServerLoginStageTimer_;
  platform::Timer enterBackgroundTimer_;
  // The 0.1 s login steps and the 1.5 s announcement; cancelled together.
  platform::DelayedCalls delayedSteps_;
  ReconnectBackoff backoff_;
  bool serverReconnectRunning_ = false;
  platform::ObserverToken userInfoObserver_;
  std::function<void(LoginMilestone)> milestones_;
  std::function<void()> sessionEnded_;
  // Expires with the manager: late lookups and posted steps check it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace core
