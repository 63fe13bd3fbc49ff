#pragma once
#include <cstdint>
#include <functional>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/KvxCommand.h"
#include "peer/DirectoryFixture.h"

namespace peer {

class FakeMessagingServer;
class FakeMessagingSession;

// What the connections of one server share: the directory itself (groups
// made or renamed on one connection are listed on every other), the IDs it
// hands out and, when set, who is online now.
struct DirectoryState {
  DirectoryFixture fixture;
  std::int64_t nextId = 9000;
  // Told of the next free ID each time one is handed out, so that a server
  // started again on the same data never hands an ID out twice.
  std::function<void(std::int64_t nextId)> onIdHandedOut;
  // The presence code a user (by the fixture's account) shows in listings;
  // unset: the fixture's own code.
  std::function<std::int64_t(const std::string& account)> livePresence;
  // Seconds after its arrival that a "REMX" is applied and answered (a slow
  // server; through the server's `schedule`). 0: at once.
  double removalDelay = 0;
  // The avatars uploaded ("UPF"), by the file name their "KvxWeb://Faces/"
  // path gives: what the server hands out over HTTP at "/Faces/<name>".
  std::map<std::string, std::string> faces;
};

// Makes a fake messaging server answer the directory requests from a
// fixture, one record per command as the real server does: "LSV", "LIM",
// "LGV", "USIM", "LVF", "GVI" ("LGV" lists the logged-in account's groups:
// those whose member list names it, and those the fixture gives no member
// list); the group operations ("NEV", "NEG", "AUIX",
// "REMX", "REV", "DEV", "UGO") change the fixture and answer (a new group is
// owned by the account that logged in last, by its plain user ID as the
// login reply gives it); a group-control chat message (message type "14")
// is delivered to the group's members other than its sender, as recorded
// in `controlDeliveries`; "AUI" and
// "REM" change the roster silently; "SHO" finds the users whose account or
// name holds the text (letter case aside), their accounts in the form
// account@`searchDomain`; "RUS" gets no answer here (presence comes as
// notices, which a test sends with `sendPresence`; the relaying server
// answers it). Several connections may share one directory (`DirectoryState`).
class DirectoryResponder {
 public:
  // A directory of its own.
  DirectoryResponder(FakeMessagingServer& server, DirectoryFixture fixture);
  // One connection's view of a directory that other connections share.
  DirectoryResponder(FakeMessagingServer& server, std::shared_ptr<DirectoryState> state);

  DirectoryFixture& fixture() { return state_->fixture; }
  const DirectoryFixture& fixture() const { return state_->fixture; }

  // The next command of `verb` is answered with "ERR" `code` naming the verb.
  void failNext(const std::string& verb, const std::string& code);
  // Answers every verb again, after a test took some over with `onCommand`.
  void answerAgain();
  // The next "LIM" list stops after `items` replies and the server closes the connection.
  void cutNextListAfter(std::size_t items) { cutAfter_ = items; }
  // See DirectoryState::removalDelay.
  void setRemovalDelay(double seconds) { state_->removalDelay = seconds; }
  // The new IDs the server hands out for groups, views and categories.
  void setNextNewId(std::int64_t id) { state_->nextId = id; }

  // The domain of the accounts "SHO" answers with.
  std::string searchDomain = "korvex.example";
  // The "SHO" reply for a search text.
  core::KvxCommand searchReply(const std::string& text) const;
  // The "SHU" replies for a contact search's condition: one per user whose
  // account or name (or, for the phone form, mobile or office number)
  // begins with the condition's text, numbered from 1; "SHU 0 0" for none.
  std::vector<core::KvxCommand> contactSearchReplies(const std::string& where) const;
  // When false, "SHU" gets no answer.
  bool answerContactSearch = true;
  // When false, its answers name no user ID (the person's details give it).
  bool contactSearchGivesIDs = true;
  // "SHO" replies wait, in order, while true; each release sends the oldest.
  bool holdSearchReplies = false;
  bool releaseOneSearchReply();

  // Server notices. A presence notice for account@domain updates that user
  // of the fixture too.
  void sendPresence(const std::string& account, std::int64_t code);
  void sendSignature(const std::string& account, const std::string& signature);

  // The profile changes the session takes ("CHI") change the directory as
  // the server's would: the signature ("NOTE") is the user's note in the
  // listings, the other fields are the user's details. An avatar upload
  // ("UPF") taken here makes the picture the details' "PIC" of the account
  // logged in last, and its bytes the server's file of that name
  // (`DirectoryState::faces`). The session's login reply carries the
  // account's note from the directory, so one account shows one signature
  // everywhere.
  void followProfileChanges(FakeMessagingSession& session);
  void applyProfileChange(const std::string& account, const std::string& infos);

  // The replies of one list, as the server writes them (for tests and benchmarks).
  std::vector<core::KvxCommand> listReplies(const std::string& itemType, const std::string& listId) const;
  std::vector<core::KvxCommand> viewReplies(const std::string& viewType) const;
  std::vector<core::KvxCommand> groupReplies() const;
  core::KvxCommand detailsReply(const std::string& account) const;

  // One group-control message handed on to one member of its group.
  struct ControlDelivery {
    std::string recipient, groupID, content;
  };
  const std::vector<ControlDelivery>& controlDeliveries() const { return deliveries_; }
  // The user ID of the account that logged in last (empty before any login
  // or when the fixture does not list it).
  std::string loggedInUserId() const;

  // Told of each rename ("REV") applied to a group the directory holds,
  // once its reply went out: the group's ID and its new name.
  std::function<void(const std::string& groupID, const std::string& name)> onGroupRenamed;
  // The largest avatar upload the server keeps.
  static constexpr std::size_t kMaxFaceBytes = 5 * 1024 * 1024;

  // Every byte this responder sent.
  const std::string& sentBytes() const { return sent_; }
  std::size_t repliesSent() const { return repliesSent_; }

 private:
  void install();
  void send(const core::KvxCommand& command);
  void sendAll(const std::vector<core::KvxCommand>& commands);
  bool failed(const core::KvxCommand& request);
  std::string newId();

  FakeMessagingServer& server_;
  std::shared_ptr<DirectoryState> state_;
  std::map<std::string, std::string> failNext_;  // verb -> code
  std::deque<core::KvxCommand> heldSearchReplies_;
  std::optional<std::size_t> cutAfter_;
  void deliverControl(const core::KvxCommand& message);

  std::string sent_;
  std::size_t repliesSent_ = 0;
  // Lets a delayed answer know whether this connection's responder is still there.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::vector<ControlDelivery> deliveries_;
};

}  // namespace peer
