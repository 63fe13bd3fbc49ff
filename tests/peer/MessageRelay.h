#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "peer/DirectoryFixture.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeMessageCenter.h"
#include "peer/FakeMessagingServer.h"
#include "peer/FakeMessagingSession.h"
#include "peer/RelayClient.h"

namespace platform::sim {
class SimNetwork;
}  // namespace platform::sim

namespace peer {

// A fake messaging server for several clients at once, each on its own
// connection, that behaves as a real server does:
// - a chat or call-control message one client sends waits for its receiver
//   (letter case aside; a group's message for each other member the
//   directory lists) and reaches every connection logged in as it, from the
//   sender's account, as "NTE" then "RCM"; a message for an account the
//   relay does not know is dropped; one to a group the directory does not
//   hold, or whose member list lacks the sender, is refused ("ERR" naming
//   "MSG") and goes nowhere;
// - a message stays waiting until its receiver acknowledges it ("ACK"):
//   each login finds the unacknowledged ones announced again, the
//   acknowledged ones never (for as long as the relay runs);
// - presence is live: an account is online while a connection is logged in
//   as it; a login or the end of its last connection is told to the other
//   clients ("NTE" "NUSS"), "RUS" is answered with each named account's
//   state, and the directory's listings show it;
// - one directory, shared by all connections: a group made or renamed on one
//   is listed on every other and after a reconnect;
// - a change of one's own profile reaches the others: a new signature
//   ("CHI" with "NOTE") goes to every other client logged in as a signature
//   notice ("NUI"), an uploaded avatar ("UPF") is the account's details'
//   "PIC" and is handed out over HTTP on the server's own port
//   (`httpAnswer`), and a group's new name ("REV") reaches the group's other
//   members as a rename control message ("REG", message type "14") from the
//   member who renamed it, waiting like any message until acknowledged.
class MessageRelay {
 public:
  static constexpr std::int64_t kOnline = 3;
  static constexpr std::int64_t kOffline = 0;
  // The code of the refusal of a message to a group the sender is not in (or that is gone).
  static constexpr const char* kNotInGroup = "404";

  struct Options {
    // An account the directory lists takes its name and user ID from there.
    std::vector<FakeAccount> accounts;
    std::map<std::string, std::string> loginProperties;
    bool checkAfterLogin = false;
    std::optional<DirectoryFixture> directory;
    // Each account finds the demo's six messages waiting at its first login.
    bool demoMessages = false;
    // Seconds each message reply ("RCM") takes; 0: at once.
    double fetchReplyDelay = 0;
    // Seconds a group member's removal ("REMX") takes to be applied and answered.
    double removalDelay = 0;
    // Where the next free group, view and category ID is kept between runs
    // on the same data (read at the start, written as IDs are handed out);
    // empty: IDs start afresh.
    std::filesystem::path idFile;
  };

  explicit MessageRelay(Options options);
  MessageRelay(const MessageRelay&) = delete;
  MessageRelay& operator=(const MessageRelay&) = delete;

  // Serves every connection to host and port of the simulated network (its
  // loop runs `schedule` when nothing else does).
  void listenOn(platform::sim::SimNetwork& network, const std::string& host, std::uint16_t port);

  // A new connection over `link`.
  RelayClient& connect(std::shared_ptr<PeerLink> link);
  // Its connection ended: its account may go offline. The client is dropped
  // once the event that ended it has unwound (through `schedule`).
  void disconnected(int client);
  RelayClient* client(int id);

  // The current GMT time ("yyyy-MM-dd HH:mm:ss") stamped on relayed messages
  // and confirmations; unset: the fixed times of the message traffic.
  std::function<std::string()> clock;
  // New message IDs; by default 32 upper-case hexadecimal digits, unique
  // across runs as a real server's are.
  std::function<std::string()> newMessageID;
  // Runs a task after that many seconds; unset: at once.
  std::function<void(double seconds, std::function<void()> task)> schedule;
  // Seconds between a login's reply and its waiting messages.
  double waitingMessagesDelay = 0.5;
  // Told of every command a client sends.
  std::function<void(int client, const core::KvxCommand& command)> onReceived;

  // The answer to an HTTP request head that reached the server's port (an
  // avatar uploaded here, or "404"); see peer/AvatarHttpAnswer.h.
  std::string httpAnswer(const std::string& requestHead) const;

  int relayed() const { return relayed_; }
  bool isOnline(const std::string& account) const;
  // The IDs of the messages an account acknowledged, and of those still waiting for it.
  std::set<std::string> acknowledged(const std::string& account) const;
  std::vector<std::string> waiting(const std::string& account) const;
  const std::shared_ptr<DirectoryState>& directory() const { return directory_; }

 private:
  struct Mailbox {
    std::vector<PeerMessage> waiting;
    std::set<std::string> acknowledged;
    bool demoGiven = false;
  };

  static std::string key(const std::string& address);
  bool knows(const std::string& account) const;
  void later(double seconds, std::function<void()> task);
  void loggedIn(RelayClient& client);
  void deliverWaiting(int client);
  void relay(RelayClient& from, const core::KvxCommand& command);
  // A message from `from` waits for each receiver and reaches the
  // connections logged in as them (not `from` itself).
  void deliverTo(const RelayClient& from, const PeerMessage& message, const std::vector<std::string>& receivers);
  // A fresh message from the client's account, stamped with the relay's clock.
  PeerMessage messageFrom(const RelayClient& from);
  // The signature in a profile change's "infos", when it names one.
  static std::optional<std::string> signatureIn(const std::string& infos);
  void tellSignature(const std::string& account, const std::string& signature, int except);
  void tellRename(RelayClient& from, const std::string& groupID, const std::string& name);
  // The account as the directory spells it (the key itself when it lists none).
  std::string shownAccount(const std::string& account) const;
  // The known accounts a message to `to` reaches: its receiver, or a group's other members.
  std::vector<std::string> receiversOf(const std::string& to, const std::string& sender) const;
  // Why the server takes no message from `sender` to `to`: a group that is
  // gone, or one the sender is no member of; nothing when it takes it.
  std::optional<std::string> refusalOf(const std::string& to, const std::string& sender) const;
  void takeAcknowledgement(RelayClient& client, const std::string& ack);
  void answerPresence(RelayClient& client, const core::KvxCommand& request);
  // The account's state now, to every other client logged in.
  void tellPresence(const std::string& account, int except);
  core::KvxCommand presenceNotice(const std::string& shownAccount, const std::string& account) const;
  std::int64_t presenceOf(const std::string& account) const;

  Options options_;
  std::shared_ptr<DirectoryState> directory_;
  std::map<int, std::unique_ptr<RelayClient>> clients_;
  std::map<std::string, Mailbox> mailboxes_;  // by account key
  int nextClient_ = 0;
  int relayed_ = 0;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace peer
