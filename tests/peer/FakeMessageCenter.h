#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "peer/FakeMessagingServer.h"

namespace peer {

// A message the fake server holds for the client, as it goes out in the
// "RCM" reply. Property values are written as given; empty ones are left out.
struct PeerMessage {
  std::string id = "M1";
  std::string wireType = "0";  // "0", "1", "3", "8", "11", "14", "10086"
  std::string sender = "bob";
  std::string senderName = "Bob";
  std::string domain = "korvex.local";
  std::string contentType = "Text/Vkf";
  std::string body;            // the body as sent; see `vkfText`
  std::string subject;
  std::string talkid;
  std::string receiveUsers;
  std::string sendDate = "2026-12-01 08:30:00";  // GMT
  std::string attachment;      // console announcements: name "/" size, joined by "|"
  std::string ack = "ACK-M1";
  std::string dataPath = "/data/M1";
  std::map<std::string, std::string> extra;  // more properties

  // A "Text/Vkf" body holding one text piece.
  static std::string vkfText(const std::string& text);
  // A "Text/Vkf" body holding one file piece (file type 262144 for an image).
  static std::string vkfFile(const std::string& name, const std::string& size, const std::string& fileType,
                             const std::string& fileID);
};

// A board announcement the fake server lists ("LBD") and delivers ("RBD").
struct PeerBoard {
  std::string id;
  std::string subject;
  std::string creator = "admin";
  std::string creatorName = "Admin";
  std::string createDate = "2026-11-30 09:00:00";
  bool isRead = false;
  std::string text;
  std::vector<std::pair<std::string, std::string>> files;  // name, file ID
};

// A user the fake server's directory search finds.
struct PeerUser {
  std::string id;
  std::string loginName;
  std::string name;
  std::string department;
  std::string index = "1";
};

// The message traffic of a fake messaging server: it announces held
// messages with "NTE" "NMSG" and answers the client's "RCM" with them,
// keeping each (as a real server does) until an "ACK" names its ack value:
// `announceWaiting` announces again what was not acknowledged, as the
// server does after each login. It confirms the client's chat and
// call-control messages with an "MSG" echo, lists and
// delivers announcements, answers both user searches and presence requests,
// sends group renames, and records the
// acknowledgements and read receipts it gets.
class FakeMessageCenter {
 public:
  explicit FakeMessageCenter(FakeMessagingServer& server);

  // Holds the message and sends its notice now (when connected).
  void deliver(const PeerMessage& message);
  // Holds the message without a notice; `announce` sends the notice later.
  void hold(const PeerMessage& message);
  void announce(const std::string& messageID);
  // Announces every held message again, oldest first (a login's waiting messages).
  void announceWaiting();
  // The IDs of the messages held until their acknowledgement, oldest first.
  std::vector<std::string> waiting() const;
  // The "RCM" of that message is answered with "ERR" `code` naming "RCM"
  // (the server cannot give it), as long as the refusal stands.
  void refuseFetch(const std::string& messageID, const std::string& code = "500") { refused_[messageID] = code; }
  // A board-announcement notice (message type "7") for a listed board.
  void announceBoard(const std::string& boardID, const std::string& ack = "ACK-B");
  // "DPU": the server signs the client out.
  void signOut();
  // A member renames a group: its group-control message ("REG", wire type
  // "14") reaches the client, the name's blanks written as "%20".
  void renameGroup(const std::string& groupID, const std::string& newName, const std::string& member,
                   const std::string& messageID);
  // Search replies held back (while `holdSearchReplies`) go out now, in order.
  void releaseSearchReplies();

  static core::KvxCommand notice(const PeerMessage& message);
  static core::KvxCommand messageReply(const PeerMessage& message);
  // The confirmation of a sent message: its ID, the receiver, the sender and the server's time.
  core::KvxCommand confirmation(const core::KvxCommand& sent) const;

  // Chat "MSG" commands are confirmed at once while true.
  bool confirmSends = true;
  // The next this many chat "MSG" commands are refused with "ERR" naming
  // "MSG" in place of their confirmation; call control is confirmed as ever.
  int refuseChatSends = 0;
  std::string serverTime = "2026-12-01 08:31:00";
  // When set, the server's time of each confirmation, read when it goes out
  // (GMT "yyyy-MM-dd HH:mm:ss"), in place of `serverTime`.
  std::function<std::string()> clock;
  std::vector<PeerBoard> boards;
  std::vector<PeerUser> users;
  std::string searchDomain = "korvex.local";
  // Presence codes by account: "RUS" is answered with one "NTE" "NUSS"
  // notice for each account it names that has one.
  std::map<std::string, std::int64_t> presence;
  // "SHO" replies wait for `releaseSearchReplies` while true.
  bool holdSearchReplies = false;
  // Seconds the answer to an "RCM" takes (a slow server; through the
  // server's `schedule`, on the same connection only); 0: at once.
  double fetchReplyDelay = 0;

  // Told of each chat or call-control message the client sends and the
  // server takes.
  std::function<void(const core::KvxCommand&)> onClientMessage;
  // Asked first of each one: the code of the server's refusal ("ERR" naming
  // "MSG" goes out in place of the confirmation, and the message goes
  // nowhere), or nothing when the server takes it.
  std::function<std::optional<std::string>(const core::KvxCommand&)> refusalOf;

  // What the client sent.
  const std::vector<std::string>& acks() const { return acks_; }
  const std::vector<core::KvxCommand>& readReceipts() const { return receipts_; }
  const std::vector<core::KvxCommand>& sentMessages() const { return sent_; }
  const std::vector<std::string>& fetched() const { return fetched_; }

 private:
  void onRCM(const core::KvxCommand& command);
  void onMSG(const core::KvxCommand& command);
  void onLBD(const core::KvxCommand& command);
  void onRBD(const core::KvxCommand& command);
  void onSHU(const core::KvxCommand& command);
  void onSHO(const core::KvxCommand& command);
  void onRUS(const core::KvxCommand& command);
  std::vector<const PeerUser*> usersMatching(const std::string& text) const;

  void onACK(const core::KvxCommand& command);
  std::vector<PeerMessage>::iterator heldMessage(const std::string& messageID);

  FakeMessagingServer& server_;
  std::vector<PeerMessage> held_;  // oldest first
  std::map<std::string, std::string> refused_;
  std::vector<std::string> acks_;
  std::vector<core::KvxCommand> receipts_;
  std::vector<core::KvxCommand> sent_;
  std::vector<std::string> fetched_;
  std::vector<std::string> heldSearchReplies_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace peer
