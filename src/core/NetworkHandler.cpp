/*
 * Runs the messaging server's TCP connection. The socket reports connects, reads and disconnects
 * back to this object, which feeds received bytes through the command cutter to the dispatcher and
 * relays outcomes to the registered delegates. Outgoing commands either go straight to the socket
 * or wait in a deque drained one per timer tick while the user is online. The connected flag makes
 * the end notice fire once per connection. The reconnect state, when set, is reset on connect and
 * consulted on a loss.
 */
#include "core/NetworkHandler.h"

#include <algorithm>

#include "core/AppDelegate.h"
#include "core/LinkWatches.h"
#include "core/NotificationNames.h"
#include "core/ReconnectState.h"
#include "core/ServerAddress.h"
#include "core/UnpackParse.h"
#include "platform/Logger.h"

namespace core {

NetworkHandler::NetworkHandler(platform::RunLoop& loop, platform::Network& network,
                               platform::NotificationCenter& notifications, AppDelegate& appDelegate,
                               UnpackParse& dispatcher)
    : loop_(loop),
      notifications_(notifications),
      appDelegate_(appDelegate),
      dispatcher_(dispatcher),
      socket_(network.makeSocket()),
      mPackQueueTimer(loop) {
  // The socket reports to this object, and the shared link watch ends a silent half-open link in
  // about 90 s.
  socket_->setDelegate(this);
  socket_->setLinkWatch(kServerLinkWatch);
}

NetworkHandler::~NetworkHandler() {
  // The delegate is cleared first so that closing sends no callback into an object being
  // destroyed.
  socket_->setDelegate(nullptr);
  socket_->close();
}

void NetworkHandler::registerNetworkDelegate(NetworkHandlerDelegate* delegate) {
  // Null and duplicate delegates are ignored, so each delegate is told of an event once.
  if (delegate && std::find(mHandlerDelegates.begin(), mHandlerDelegates.end(), delegate) == mHandlerDelegates.end())
    mHandlerDelegates.push_back(delegate);
}

void NetworkHandler::unregisterNetworkDelegate(NetworkHandlerDelegate* delegate) {
  mHandlerDelegates.erase(std::remove(mHandlerDelegates.begin(), mHandlerDelegates.end(), delegate),
                          mHandlerDelegates.end());
}

bool NetworkHandler::connectionToServer(const std::string& host, std::int64_t port) {
  // An out-of-range port counts as an immediate refusal, the same as the socket refusing.
  auto valid = serveraddress::portInRange(port);
  if (valid && socket_->connectToHost(host, *valid)) return true;
  LOG_WARN("messaging connection: connect to " << host << ":" << port << " refused at once");
  // The loop runs over a copy because a delegate may unregister itself inside its callback.
  auto delegates = mHandlerDelegates;
  for (auto* d : delegates) d->connectionFailed();
  return false;
}

void NetworkHandler::disconnect() {
  // Detaching the delegate around the close suppresses socketDidDisconnect, so no server-stop
  // notice or reconnect follows; the delegates still learn of the end through endConnection.
  socket_->setDelegate(nullptr);
  socket_->close();
  socket_->setDelegate(this);
  cutter_.reset();
  endConnection();
}

void NetworkHandler::endConnection() {
  if (!connected_) return;
  connected_ = false;
  auto delegates = mHandlerDelegates;
  for (auto* d : delegates) d->connectionEnded();
}

void NetworkHandler::sendPacket(const KvxCommand& command) {
  socket_->write(command.textForm(false, PercentEscaping::Doubled));
}

void NetworkHandler::intoSendQueue(KvxCommand command) { mPackQueue.push_back(std::move(command)); }

void NetworkHandler::flushSendQueue() {
  while (!mPackQueue.empty() && appDelegate_.userStatus() == UserStatusOnline) checkSendQueue();
}

void NetworkHandler::startCheckSendQueue() {
  mPackQueueTimer.start(kSendQueueInterval, true, [this] { checkSendQueue(); });
}

NetworkHandler::ListenerId NetworkHandler::addDroppedCommandsListener(DroppedCommandsListener listener) {
  ListenerId id = nextListenerId_++;
  droppedListeners_.emplace(id, std::move(listener));
  return id;
}

void NetworkHandler::removeDroppedCommandsListener(ListenerId id) { droppedListeners_.erase(id); }

void NetworkHandler::checkSendQueue() {
  if (mPackQueue.empty()) return;
  if (appDelegate_.userStatus() == UserStatusOnline) {
    KvxCommand next = std::move(mPackQueue.front());
    // Exactly one command leaves per tick, which paces writes at the timer interval.
    mPackQueue.pop_front();
    sendPacket(next);
    return;
  }
  // Not online: the queue is dropped; owners of the commands are told so
  // they can mark what they sent as failed.
  std::vector<KvxCommand> dropped(std::make_move_iterator(mPackQueue.begin()),
                                  std::make_move_iterator(mPackQueue.end()));
  mPackQueue.clear();
  LOG_INFO("send queue: client not online, dropped " << dropped.size() << " command(s)");
  std::vector<DroppedCommandsListener> listeners;
  // The listeners are copied so that one may remove itself while it is being called.
  for (const auto& [id, l] : droppedListeners_) listeners.push_back(l);
  for (const auto& l : listeners) l(dropped);
}

void NetworkHandler::socketDidConnect(const std::string& host, std::uint16_t port) {
  LOG_INFO("messaging connection: connected to " << host << ":" << port);
  cutter_.reset();
  connected_ = true;
  if (reconnectState_) {
    // A fresh connection clears the login retry count and sets the reconnect state's disconnect
    // flag.
    reconnectState_->setReconnectServerLoginCount(0);
    reconnectState_->setIsDisconnectServier(true);
  }
  auto delegates = mHandlerDelegates;
  for (auto* d : delegates) d->connectionEstablished();
}

void NetworkHandler::socketDidRead(const std::string& bytes) { parseDataStream(bytes); }

void NetworkHandler::parseDataStream(std::string_view bytes) {
  cutter_.parseDataStream(bytes, [this](KvxCommand& command) { dispatcher_.parseUnpack(command); });
}

void NetworkHandler::socketDidDisconnect(platform::DisconnectCause cause, const std::string& description) {
  LOG_INFO("messaging connection: ended (" << description << ")");
  // Any partial command is discarded so that the next connection starts parsing from a clean
  // stream.
  cutter_.reset();
  endConnection();
  // Outside `UserStatusOnline` the connection manager's own timers deal with
  // a failed attempt.
  if (appDelegate_.userStatus() != UserStatusOnline) return;
  std::int64_t count = 0;
  if (reconnectState_) {
    count = reconnectState_->reconnectServerLoginCount();
    // At four or more counted attempts, the reconnect timers stop and the count is cleared, so
    // this loss posts a fresh notice. For example, a count of 2 returns quietly, while a count of
    // 4 falls through with 0.
    if (count >= 4) {
      reconnectState_->stopReconnectServerTimers();
      reconnectState_->setReconnectServerLoginCount(0);
      count = 0;
    }
  }
  if (count > 0) return;
  // Whatever ended it (a close, a reset, a time-out, a lost route), an online
  // connection is gone: the server stop notice starts the reconnect.
  if (cause == platform::DisconnectCause::Refused)
    notifications_.post(notifications::kServerStopLoginingConnecteNotification);
  else
    notifications_.post(notifications::kServerStopConnecteNotification);
}

}  // namespace core
