// The connection manager's reconnects and the background disconnect.
#include "core/AppDelegate.h"
#include "core/ConnectionManager.h"
#include "core/NotificationNames.h"
#include "platform/Logger.h"

namespace core {

void ConnectionManager::prepareToReconnect() {
  if (appDelegate_.userStatus() == UserStatusReconnecting) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  reconnectLoginCount_ = 0;
  if (!appDelegate_.checkIfNetworkReachable()) {
    notifications_.post(notifications::kNetworkDisconnectedNotification);
    return;
  }
  reConnectTimer_.start(kReconnectDelay, false, [this] { reconnect(); });
  reConnectLoginStageTimer_.start(kReconnectStageTime, false, [this] { reconnectTimeout(); });
  notifications_.post(notifications::kNetworkReconnectNotification);
}

void ConnectionManager::prepareToReconnectServer(bool isLogining) {
  if (appDelegate_.userStatus() == UserStatusReconnecting) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  isLoginingReconnectServer_ = isLogining;
  reconnectServerLoginCount_ = 0;
  backoff_.reset();
  serverReconnectRunning_ = true;
  armServerReconnect();
  reConnectServerLoginStageTimer_.start(kReconnectStageTime, false, [this] { reconnectTimeout(); });
}

void ConnectionManager::armServerReconnect() {
  platform::Duration wait = backoff_.nextDelay();
  LOG_INFO("reconnect: next attempt in " << wait.count() << " ms");
  reConnectServerTimer_.start(wait, false, [this] {
    reconnect();
    // Unless the attempt ended the loop, wait longer before the next one.
    if (serverReconnectRunning_ && !reConnectServerTimer_.isValid()) armServerReconnect();
  });
}

void ConnectionManager::reconnect() {
  ++reconnectLoginCount_;
  if (reconnectLoginCount_ > 3) reconnectTimeout();
  if (appDelegate_.userStatus() == UserStatusOnline) return;
  appDelegate_.setUserStatus(UserStatusReconnecting);
  delayedSteps_.after(kStepDelay, [this] { prepareToConnectLoginServer(); });
}

void ConnectionManager::reconnectTimeout() {
  if (appDelegate_.userStatus() == UserStatusOnline) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  notifications_.post(notifications::kNetworkConnecteTimeoutNotification);
  reConnectLoginStageTimer_.stop();
}

void ConnectionManager::reconnectLoginServer() {
  if (appDelegate_.applicationCurrentView() != CurrentViewMain) return;
  auto status = appDelegate_.userStatus();
  if (status != UserStatusOffline && status != UserStatusOfflineLogin) return;
  disconnectFromServer();
  notifications_.post(notifications::kNetworkReconnectNotification);
  appDelegate_.setUserStatus(UserStatusReconnecting);
  ++reconnectLoginCount_;
  delayedSteps_.after(kStepDelay, [this] { prepareToConnectLoginServer(); });
}

void ConnectionManager::stopReconnectServerTimers() {
  serverReconnectRunning_ = false;
  reConnectServerTimer_.stop();
  reConnectServerLoginStageTimer_.stop();
}

void ConnectionManager::stopReconnectTimers() {
  reConnectTimer_.stop();
  reConnectLoginStageTimer_.stop();
  stopReconnectServerTimers();
}

void ConnectionManager::setupEnterBackgroundTimer() {
  enterBackgroundTimer_.start(kBackgroundTime, false, [this] { autoDisconnect(); });
}

void ConnectionManager::stopEnterBackgroundTimer() { enterBackgroundTimer_.stop(); }

void ConnectionManager::autoDisconnect() {
  LOG_INFO("background: " << kBackgroundTime.count() / 1000 << " s passed, disconnecting");
  enterBackgroundTimer_.stop();
  disconnectFromServer();
}

}  // namespace core
