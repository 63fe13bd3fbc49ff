// The connection manager's reconnects and the background disconnect.
#include "core/AppDelegate.h"
#include "core/ConnectionManager.h"
#include "core/NotificationNames.h"
#include "platform/Logger.h"

namespace core {

// Returns at once while an attempt is already running, so a repeated network-back event starts no
// second chain. Otherwise it resets the attempt count and arms the first attempt. With no network
// it only posts the disconnect notice and arms no timer.
void ConnectionManager::prepareToReconnect() {
  if (appDelegate_.userStatus() == UserStatusReconnecting) return;
  // A session whose connection still stands (another network that reaches
  // the server) is kept; a connection that was lost meanwhile reports itself.
  if (appDelegate_.userStatus() == UserStatusOnline && networkHandler_.isConnected()) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  reconnectLoginCount_ = 0;
  if (!appDelegate_.checkIfNetworkReachable()) {
    notifications_.post(notifications::kNetworkDisconnectedNotification);
    return;
  }
  // Fires once: one attempt, then the backoff chain with its first wait counted as used, because
  // this 3 s wait already took its place.
  reConnectTimer_.start(kReconnectDelay, false, [this] {
    reconnect();
    keepReconnecting(1);
  });
  // Gives this reconnect 15 s to log in. `reconnectTimeout` does nothing if the status is online
  // by then.
  reConnectLoginStageTimer_.start(kReconnectStageTime, false, [this] { reconnectTimeout(); });
  notifications_.post(notifications::kNetworkReconnectNotification);
}

void ConnectionManager::prepareToReconnectServer(bool isLogining) {
  if (appDelegate_.userStatus() == UserStatusReconnecting) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  isLoginingReconnectServer_ = isLogining;
  reconnectServerLoginCount_ = 0;
  // Passing zero starts the backoff from its first wait.
  keepReconnecting(0);
  reConnectServerLoginStageTimer_.start(kReconnectStageTime, false, [this] { reconnectTimeout(); });
}

void ConnectionManager::retryWhileUnreachable() {
  if (appDelegate_.userStatus() == UserStatusReconnecting) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  reconnectServerLoginCount_ = 0;
  // Skips the backoff up to its longest wait, so every attempt here waits that long.
  keepReconnecting(ReconnectBackoff::kAttemptsToTheLongestWait);
}

// Resets the backoff, then draws and discards `attemptsMade` waits. For example, 1 leaves the next
// draw at the second wait. The running flag lets each timer callback arm the next one.
void ConnectionManager::keepReconnecting(int attemptsMade) {
  backoff_.reset();
  for (int i = 0; i < attemptsMade; ++i) backoff_.nextDelay();
  serverReconnectRunning_ = true;
  armServerReconnect();
}

void ConnectionManager::armServerReconnect() {
  platform::Duration wait = backoff_.nextDelay();
  LOG_INFO("reconnect: next attempt in " << wait.count() << " ms");
  reConnectServerTimer_.start(wait, false, [this] {
    reconnect();
    // The notice goes out only when `reconnect` actually moved the status to reconnecting. An
    // online status makes it return first.
    if (appDelegate_.userStatus() == UserStatusReconnecting)
      notifications_.post(notifications::kNetworkReconnectNotification);
    // Until a login reply ends the loop, each failed attempt waits longer for the next.
    if (serverReconnectRunning_ && !reConnectServerTimer_.isValid()) armServerReconnect();
  });
}

void ConnectionManager::reconnect() {
  ++reconnectLoginCount_;
  // From the fourth call on, the time-out notice is posted, yet the attempt below still goes
  // ahead. For example, a count of 4 times out, then sets reconnecting.
  if (reconnectLoginCount_ > 3) reconnectTimeout();
  if (appDelegate_.userStatus() == UserStatusOnline) return;
  appDelegate_.setUserStatus(UserStatusReconnecting);
  // Queued with the other delayed steps, so `disconnectFromServer` can cancel it.
  delayedSteps_.after(kStepDelay, [this] { prepareToConnectLoginServer(); });
}

void ConnectionManager::reconnectTimeout() {
  if (appDelegate_.userStatus() == UserStatusOnline) return;
  appDelegate_.setUserStatus(UserStatusOffline);
  // While the network monitor reports no network, that is what the person
  // is told: the attempts made meanwhile post no time-out.
  if (appDelegate_.checkIfNetworkReachable()) notifications_.post(notifications::kNetworkConnecteTimeoutNotification);
  // Only the network-back stage timer is stopped here. The server-reconnect timers keep running.
  reConnectLoginStageTimer_.stop();
}

void ConnectionManager::reconnectLoginServer() {
  if (appDelegate_.applicationCurrentView() != CurrentViewMain) return;
  auto status = appDelegate_.userStatus();
  if (status != UserStatusOffline && status != UserStatusOfflineLogin) return;
  // Clears every timer, pending step and socket first. The status is set to reconnecting only
  // after this call, because the disconnect leaves it offline.
  disconnectFromServer();
  notifications_.post(notifications::kNetworkReconnectNotification);
  appDelegate_.setUserStatus(UserStatusReconnecting);
  ++reconnectLoginCount_;
  delayedSteps_.after(kStepDelay, [this] { prepareToConnectLoginServer(); });
  // Should this attempt fail, more follow until one logs in.
  keepReconnecting(0);
  reConnectLoginStageTimer_.start(kReconnectStageTime, false, [this] { reconnectTimeout(); });
}

void ConnectionManager::stopReconnectServerTimers() {
  // The flag is cleared before the stop, so a callback that is firing now does not re-arm.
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
  // The stop comes first so the timer does not stay set after the disconnect.
  enterBackgroundTimer_.stop();
  disconnectFromServer();
}

}  // namespace core
