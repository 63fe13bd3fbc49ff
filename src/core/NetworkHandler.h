#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/KvxCommand.h"
#include "core/SharedInstance.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/TcpSocket.h"
#include "platform/Timer.h"

namespace core {

class AppDelegate;
class ReconnectState;
class UnpackParse;

// Told about the messaging connection's outcome.
class NetworkHandlerDelegate {
 public:
  virtual ~NetworkHandlerDelegate() = default;
  virtual void connectionEstablished() {}
  // The connect request was refused at once (malformed host, already connected).
  virtual void connectionFailed() {}
  // An established connection ended, whoever ended it (the server, the
  // network, or this side's disconnect) and whatever the client status:
  // nothing written on it will be answered any more.
  virtual void connectionEnded() {}
};

// The one TCP connection to the messaging server: connects and disconnects
// for the connection manager, cuts received bytes into commands for the
// dispatcher, writes commands directly or through the send queue, which lets
// one command leave per 0.1 s tick while the client is online and drops the
// whole queue in any other status (reporting what it dropped). Main thread only.
class NetworkHandler : private platform::TcpSocketDelegate {
 public:
  using DroppedCommandsListener = std::function<void(const std::vector<KvxCommand>& dropped)>;
  using ListenerId = std::uint64_t;

  static constexpr platform::Duration kSendQueueInterval = platform::Duration(100);

  NetworkHandler(platform::RunLoop& loop, platform::Network& network, platform::NotificationCenter& notifications,
                 AppDelegate& appDelegate, UnpackParse& dispatcher);
  ~NetworkHandler() override;
  NetworkHandler(const NetworkHandler&) = delete;
  NetworkHandler& operator=(const NetworkHandler&) = delete;

  static NetworkHandler* sharedHandler() { return SharedInstance<NetworkHandler>::get(); }

  // The connection manager's reconnect bookkeeping; none until it exists.
  void setReconnectState(ReconnectState* state) { reconnectState_ = state; }

  // Delegates are not owned; a delegate unregisters before it goes.
  void registerNetworkDelegate(NetworkHandlerDelegate* delegate);
  void unregisterNetworkDelegate(NetworkHandlerDelegate* delegate);

  // Asks the socket to connect (the port is cut to 16 bits). False, after
  // telling the delegates `connectionFailed`, when the socket refuses at once.
  bool connectionToServer(const std::string& host, std::int64_t port);
  // Closes the connection without a disconnect event.
  void disconnect();
  bool isConnected() const { return socket_->isConnected(); }
  // Bytes written to the connection that it has not taken yet.
  std::uint64_t bytesToWrite() const { return socket_->isConnected() ? socket_->bytesToWrite() : 0; }

  // Writes the command's text form now, bypassing the queue.
  void sendPacket(const KvxCommand& command);
  void intoSendQueue(KvxCommand command);
  std::size_t queuedCount() const { return mPackQueue.size(); }
  void removeAllQueuePackets() { mPackQueue.clear(); }

  // Starts the repeating 0.1 s send-queue timer, replacing one that runs.
  // Sends every queued command now, while online (a call's end before the
  // connection closes); offline the queue is left to the timer's rule.
  void flushSendQueue();
  void startCheckSendQueue();
  void stopCheckSendQueue() { mPackQueueTimer.stop(); }
  bool isSendQueueRunning() const { return mPackQueueTimer.isValid(); }

  // Told of the commands a tick dropped because the client was not online.
  ListenerId addDroppedCommandsListener(DroppedCommandsListener listener);
  void removeDroppedCommandsListener(ListenerId id);

  platform::RunLoop& runLoop() { return loop_; }

 private:
  void checkSendQueue();
  void socketDidConnect(const std::string& host, std::uint16_t port) override;
  void socketDidRead(const std::string& bytes) override;
  void socketDidDisconnect(platform::DisconnectCause cause, const std::string& description) override;
  void parseDataStream(std::string_view bytes);
  // Tells the delegates once when the established connection ends.
  void endConnection();

  platform::RunLoop& loop_;
  platform::NotificationCenter& notifications_;
  AppDelegate& appDelegate_;
  UnpackParse& dispatcher_;
  ReconnectState* reconnectState_ = nullptr;
  std::unique_ptr<platform::TcpSocket> socket_;
  std::vector<NetworkHandlerDelegate*> mHandlerDelegates;
  // Between the socket's connect and the end of that connection.
  bool connected_ = false;
  std::deque<KvxCommand> mPackQueue;
  platform::Timer mPackQueueTimer;
  CommandStreamCutter cutter_{"messaging"};
  std::map<ListenerId, DroppedCommandsListener> droppedListeners_;
  ListenerId nextListenerId_ = 1;
};

}  // namespace core
