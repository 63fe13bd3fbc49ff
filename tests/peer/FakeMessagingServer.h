#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/CommandStreamCutter.h"
#include "core/KvxCommand.h"
#include "peer/PeerScript.h"

namespace platform::sim {
class SimNetwork;
class SimServerSide;
}  // namespace platform::sim

namespace peer {

// The server's end of one connection, whatever carries it.
class PeerLink {
 public:
  virtual ~PeerLink() = default;
  virtual void send(const std::string& bytes) = 0;
  virtual void close() = 0;
  // Ends the connection without an orderly close (RST).
  virtual void reset() { close(); }
  virtual bool isOpen() const = 0;
};

// A command as the server writes it: its text form, percent signs doubled.
std::string wireText(const core::KvxCommand& command);

// Accounts are told apart without regard to letter case, as servers do.
bool sameAccount(const std::string& a, const std::string& b);

// A scripted stand-in for the messaging server. It records every command it
// receives and runs its script step by step: "expect" waits for a command of
// a verb, "send" writes to the current connection (waiting for one), "close"
// ends it, "reset" aborts it, "refuse" stops accepting connections, "listen"
// accepts them again, "wait" lets time pass. Automatic replies answer
// every command of a verb. Runs in-process on the simulated network
// (`listenOn`) or, through `accept`/`onBytes`/`onClosed`, on any transport
// (the loopback program).
class FakeMessagingServer {
 public:
  FakeMessagingServer() = default;
  ~FakeMessagingServer();
  FakeMessagingServer(const FakeMessagingServer&) = delete;
  FakeMessagingServer& operator=(const FakeMessagingServer&) = delete;

  void listenOn(platform::sim::SimNetwork& network, std::string host, std::uint16_t port);

  // Script steps, appended in order.
  FakeMessagingServer& expect(const std::string& verb);
  FakeMessagingServer& send(const std::string& bytes);
  FakeMessagingServer& sendCommand(const core::KvxCommand& command);
  FakeMessagingServer& close();
  FakeMessagingServer& reset();
  FakeMessagingServer& refuse();
  FakeMessagingServer& listen();
  FakeMessagingServer& wait(double seconds);
  void loadScript(const std::string& text);
  bool scriptDone() const { return next_ >= steps_.size(); }

  // Answers every received command of `verb` (before the script looks at it).
  void onCommand(const std::string& verb, std::function<void(const core::KvxCommand&)> handler);
  // Also sees every received command of `verb`, after its answering handler
  // (several watchers may watch one verb; they never replace the handler).
  void watchCommand(const std::string& verb, std::function<void(const core::KvxCommand&)> watcher);
  // Writes to the current connection now; false when there is none.
  bool sendNow(const std::string& bytes);

  const std::vector<core::KvxCommand>& received() const { return received_; }
  // Every byte received, over all connections.
  const std::string& receivedBytes() const { return receivedBytes_; }
  std::vector<std::string> receivedVerbs() const;
  std::size_t connectionCount() const { return connections_; }
  bool isConnected() const { return link_ && link_->isOpen(); }
  // On the simulated network: the server's end of the latest connection, to
  // end it in other ways (a reset, a lost route, a server gone silent).
  std::shared_ptr<platform::sim::SimServerSide> latestSimSide() const;
  bool isRefusing() const { return refusing_; }

  // Transport side.
  void accept(std::shared_ptr<PeerLink> link);
  void onBytes(const std::string& bytes);
  void onClosed();
  std::function<void()> stopListening;                       // called by "refuse"
  std::function<void()> startListening;                      // called by "listen"
  // Runs the task after that many seconds (for "wait"); none: waits are skipped.
  std::function<void(double seconds, std::function<void()> task)> schedule;
  std::function<void(const core::KvxCommand&)> onReceived;   // after recording

 private:
  void advance();

  std::vector<ScriptStep> steps_;
  std::size_t next_ = 0;
  std::size_t consumed_ = 0;  // received commands that "expect" steps have passed
  std::vector<core::KvxCommand> received_;
  std::string receivedBytes_;
  std::map<std::string, std::function<void(const core::KvxCommand&)>> handlers_;
  std::multimap<std::string, std::function<void(const core::KvxCommand&)>> watchers_;
  std::shared_ptr<PeerLink> link_;
  core::CommandStreamCutter cutter_{"fake server"};
  std::size_t connections_ = 0;
  bool refusing_ = false;
  bool advancing_ = false;
  bool waiting_ = false;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<std::weak_ptr<platform::sim::SimServerSide>> simSides_;
};

}  // namespace peer
