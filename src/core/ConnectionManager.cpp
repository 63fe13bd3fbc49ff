#include "core/ConnectionManager.h"

#include <algorithm>
#include <limits>

#include "core/AccountServices.h"
#include "core/AppDelegate.h"
#include "core/CipherKeys.h"
#include "core/ConnectionDelegate.h"
#include "core/Encrypt.h"
#include "core/KvxBaseFun.h"
#include "core/LoginErrorCodes.h"
#include "core/NotificationNames.h"
#include "core/PropertyKeys.h"
#include "core/ResponseERR.h"
#include "core/UnpackParse.h"
#include "core/UserTexts.h"
#include "core/Verbs.h"
#include "platform/LocalizedStrings.h"
#include "platform/Logger.h"

namespace core {

namespace {
constexpr const char* kConnectServerStage = "ConnectServer";

std::int32_t toCode(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

ConnectionManager::ConnectionManager(platform::RunLoop& loop, platform::NotificationCenter& notifications,
                                     AppDelegate& appDelegate,
                                     NetworkHandler& networkHandler, UnpackParse& dispatcher,
                                     AccountServices& account)
    : loop_(loop),
      notifications_(notifications),
      appDelegate_(appDelegate),
      networkHandler_(networkHandler),
      dispatcher_(dispatcher),
      account_(account),
      beginLoginStageTimer_(loop),
      heartBeatTimer_(loop),
      reConnectTimer_(loop),
      reConnectLoginStageTimer_(loop),
      reConnectServerTimer_(loop),
      reConnectServerLoginStageTimer_(loop),
      enterBackgroundTimer_(loop),
      delayedSteps_(loop) {
  networkHandler_.setReconnectState(this);
  dispatcher_.registerResponseDelegate(static_cast<UnpacketParserDelegate*>(this), verbs::kERR);
  dispatcher_.registerResponseDelegate(static_cast<UnpacketParserDelegate*>(this), verbs::kOUT);
  userInfoObserver_ = notifications_.observe(notifications::kUserInfoFinishNotification,
                                             [this](const platform::Notification& n) { account_.updateOwnInfo(n); });
}

ConnectionManager::~ConnectionManager() {
  dispatcher_.unregisterAllResponseDelegate(this);
  networkHandler_.unregisterNetworkDelegate(this);
  networkHandler_.setReconnectState(nullptr);
}

// --- login stages ---

void ConnectionManager::signIn() {
  // A new login replaces one still under way, so only one chain of steps runs.
  delayedSteps_.cancelAll();
  beginLoginStageTimer_.start(kLoginTime, false, [this] { timeoutBeginLoginStage(); });
  appDelegate_.setUserStatus(UserStatusSigningIn);
  milestone(LoginMilestone::SignIn);
  delayedSteps_.after(kStepDelay, [this] { prepareToConnectLoginServer(); });
}

void ConnectionManager::timeoutBeginLoginStage() {
  LOG_INFO("login: no reply within " << kLoginTime.count() / 1000 << " s, giving up");
  // The user is told it timed out: nothing of this attempt may log in later.
  abandonAttempt();
  appDelegate_.setUserStatus(UserStatusOffline);
  if (loginViewDelegate_) loginViewDelegate_->connectionManagerTimeroutWithCommand(*this, 0);
}

void ConnectionManager::abandonAttempt() {
  delayedSteps_.cancelAll();
  networkHandler_.disconnect();
}

void ConnectionManager::prepareToConnectLoginServer() {
  setupCMDStage(kConnectServerStage);
  delayedSteps_.after(kStepDelay, [this] { connectLoginServer(); });
}

void ConnectionManager::connectLoginServer() {
  networkHandler_.disconnect();
  milestone(LoginMilestone::Connecting);
  // The socket tries every address the name resolves to, IPv6 and IPv4,
  // until one connects.
  networkHandler_.connectionToServer(account_.loginServerIP(), account_.imServerPort());
}

void ConnectionManager::setupCMDStage(const std::string& stage) {
  if (stage == kConnectServerStage)
    networkHandler_.registerNetworkDelegate(this);
  else
    dispatcher_.registerResponseDelegate(static_cast<UnpacketParserDelegate*>(this), stage);
}

void ConnectionManager::connectionEstablished() {
  // The login time keeps running until the reply: a silent server must not
  // leave the client signing in for ever.
  milestone(LoginMilestone::Connected);
  prepareToLogin();
}

void ConnectionManager::connectionFailed() {
  if (loginViewDelegate_) loginViewDelegate_->connectionManagerFailedWithError(*this, LoginErrorCodeConnectFailed);
}

void ConnectionManager::prepareToLogin() {
  networkHandler_.startCheckSendQueue();
  setupCMDStage(verbs::kUSR);
  delayedSteps_.after(kStepDelay, [this] { sendLoginCMD(); });
}

void ConnectionManager::sendLoginCMD() {
  std::string account = appDelegate_.userAccount().value_or("");
  account = account.substr(0, account.find('@'));
  auto password = Encrypt().encrypt(appDelegate_.userPassword().value_or(""), kPasswordKeyString);
  if (!password) {
    loginFailed(LoginErrorCodeUnusablePassword);
    return;
  }
  networkHandler_.sendPacket(account_.loginPacket(account, *password));
  milestone(LoginMilestone::LoginSent);
}

// --- replies ---

void ConnectionManager::handleResponse(const KvxCommand& command) {
  std::string verb = command.GetParam(0).value_or("");
  if (verb == verbs::kUSR) {
    stopLoginStageTimers();
    handleLoginReply(command);
  } else if (verb == verbs::kOUT) {
    handleMultiLogin();
  } else if (verb == verbs::kERR) {
    ResponseERR err;
    err.unpackResolve(command);
    if (err.methodName == verbs::kUSR || err.methodName == verbs::kEUSR)
      loginFailed(toCode(KvxBaseFun::integerValue(err.errCode.value_or(""))));
  } else if (verb == verbs::kSCL) {
    answerServerCheck();
  }
}

void ConnectionManager::stopLoginStageTimers() {
  beginLoginStageTimer_.stop();
  reConnectLoginStageTimer_.stop();
  stopReconnectServerTimers();
}

void ConnectionManager::handleLoginReply(const KvxCommand& reply) {
  milestone(LoginMilestone::LoginReply);
  // Items 2, 3, 4 and 9 are read: a shorter reply is outside the protocol.
  if (reply.GetParamCount() < 10) {
    LOG_WARN("login: reply with " << reply.GetParamCount() << " items, at least 10 expected");
    loginFailed(LoginErrorCodeUnreadableReply);
    return;
  }
  account_.applyLoginReply(reply);
  if (auto failure = account_.openAccount()) {
    // Going on without the account's own store would write into another's.
    loginFailed(*failure);
    return;
  }
  milestone(LoginMilestone::AccountOpened);
  // A new streak of reconnects counts its attempts from the start.
  reconnectLoginCount_ = 0;
  appDelegate_.setUserStatus(UserStatusOnline);
  appDelegate_.setApplicationCurrentView(CurrentViewMain);
  account_.prepareOwnUser(reply);
  prepareToSendHeartBeat();
  dispatcher_.registerResponseDelegate(static_cast<UnpacketParserDelegate*>(this), verbs::kOUT);
  dispatcher_.registerResponseDelegate(static_cast<UnpacketParserDelegate*>(this), verbs::kSCL);
  delayedSteps_.after(kAnnounceDelay, [this] { doneNormalLogin(); });
  account_.downloadDirectory();
}

void ConnectionManager::loginFailed(std::int32_t code) {
  LOG_INFO("login: failed with code " << code);
  if (appDelegate_.applicationCurrentView() == CurrentViewMain) {
    reconnectRefused(code);
    return;
  }
  stopLoginStageTimers();
  if (loginViewDelegate_) loginViewDelegate_->connectionManagerFailedWithError(*this, code);
  // After the callback: a connect the delegate started from it is closed too.
  disconnectFromServer();
}

// A reconnect behind the main screen was refused: no login screen hears it.
// A busy server ends only this attempt, the next follows as planned; any
// other refusal ends the session, which the application delegate takes back
// to the login screen with the refusal's notice.
void ConnectionManager::reconnectRefused(std::int32_t code) {
  if (code == LoginErrorCodeRetryConnect) {
    abandonAttempt();
    appDelegate_.setUserStatus(UserStatusOffline);
    if (!serverReconnectRunning_) keepReconnecting(0);
    appDelegate_.reconnectLoginRefused(code);
    return;
  }
  stopLoginStageTimers();
  disconnectFromServer();
  if (sessionEnded_) sessionEnded_();
  // The screens change after this reply's dispatch, as for a kick-off.
  std::weak_ptr<int> alive = alive_;
  AppDelegate* appDelegate = &appDelegate_;
  loop_.post([alive, appDelegate, code] {
    if (!alive.expired()) appDelegate->reconnectLoginRefused(code);
  });
}

void ConnectionManager::doneNormalLogin() {
  // Cancelled by a disconnect; the status check covers anything else that
  // ended the session within the 1.5 s.
  if (appDelegate_.userStatus() != UserStatusOnline) return;
  if (loginViewDelegate_) loginViewDelegate_->connectionManagerDidSignIn(*this);
  notifications_.post(notifications::kNetworkConnectedNotification);
  milestone(LoginMilestone::Online);
}

void ConnectionManager::handleMultiLogin() {
  LOG_INFO("login: the account was used on another device");
  account_.setBeingMultiLogin();
  disconnectFromServer();
  if (sessionEnded_) sessionEnded_();
  appDelegate_.resetTopView();
  std::weak_ptr<int> alive = alive_;
  AppDelegate* appDelegate = &appDelegate_;
  loop_.post([alive, appDelegate] {
    if (!alive.expired()) appDelegate->showMultiLoginAlert();
  });
  appDelegate_.addLocalNotif(platform::localized(texts::kKickedOff));
}

void ConnectionManager::answerServerCheck() {
  KvxCommand answer(verbs::kSCL);
  answer.AppendSParam("3");
  answer.SetProp(props::kPlatform, props::kPlatformThisClient);
  networkHandler_.intoSendQueue(std::move(answer));
}

// --- heartbeat ---

void ConnectionManager::prepareToSendHeartBeat() {
  heartBeatTimer_.start(kHeartbeatInterval, true, [this] { sendHeartBeatReq(); });
}

void ConnectionManager::sendHeartBeatReq() { networkHandler_.intoSendQueue(KvxCommand(verbs::kCCL)); }

// --- disconnect ---

void ConnectionManager::disconnectFromServer() {
  stopHeartbeat();
  delayedSteps_.cancelAll();
  networkHandler_.disconnect();
  // Logout, kick-off and the background disconnect must not be undone by a
  // reconnect behind the login screen.
  stopReconnectTimers();
  appDelegate_.setUserStatus(UserStatusOffline);
}

}  // namespace core
