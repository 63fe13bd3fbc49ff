#pragma once
#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace data {

// The "MSG" commands one connection sent and has not seen answered, in send
// order. The server answers them in that order: a confirmation names its
// message, a refusal ("ERR") names none and is about the oldest one. Call
// control is sent without waiting for its answer, and its confirmation may
// carry no ID (or one the client never gave): such a confirmation settles
// the oldest call-control entry, and a chat confirmation settles its own
// message and every call-control message sent before it.
class SentMessageLedger {
 public:
  enum class Kind { Chat, CallControl };  // chat covers group control
  struct Entry {
    std::string messageID;  // empty for call control sent without one
    Kind kind = Kind::Chat;
  };

  void sent(std::string messageID, Kind kind);
  // A confirmation of `messageID`. False when no entry of it waits.
  bool confirmed(const std::string& messageID);
  // A call-control confirmation that names no entry: the oldest call-control
  // entry goes. False when none waits.
  bool callControlConfirmed();
  // Whether an entry of that ID waits.
  bool holds(const std::string& messageID) const;
  // A refusal: the oldest entry, taken out; none when nothing waits.
  std::optional<Entry> refused();
  // A send that never left (the queue dropped it): the newest entry of that
  // ID and kind goes.
  void dropped(const std::string& messageID, Kind kind);
  // A message failed here: its entries go.
  void forget(const std::string& messageID);
  // The connection ended: every entry, oldest first.
  std::vector<Entry> takeAll();

 private:
  std::deque<Entry> entries_;
};

}  // namespace data
