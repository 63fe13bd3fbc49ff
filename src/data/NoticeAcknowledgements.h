#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/RecordTypes.h"
#include "platform/RunLoop.h"

namespace data {

// When the notices of received messages are acknowledged. The server keeps a
// message until the "ACK" of its notice and forgets it then, so the "ACK"
// waits until the client holds the message: filed, and its store write on
// the disk. A notice's ack value waits under its message ID (or, for a board
// notice, its announcement ID); a notice announced again meanwhile adds its
// value. Once the message is held (or handled and dropped on purpose), its
// values are ready; at the end of that turn of the main loop one durable
// commit of the store covers every message filed in the turn, and then the
// ready values go out. The end of the connection drops every waiting value:
// the server announces those messages again and the redelivery check files
// each once. Main thread only.
class NoticeAcknowledgements {
 public:
  // Makes the store's committed writes durable; false when it could not
  // (the values ready then are not sent: their notices come again).
  using MakeDurable = std::function<bool()>;
  // Sends one "ACK" with that value.
  using SendAck = std::function<void(const std::string& ack)>;

  // The acknowledgement of one notice, taken by a handler that decides
  // later what becomes of its message (a group-control claim the server must
  // confirm first). Copies share one acknowledgement; releasing any of them
  // releases it, once.
  class Deferred {
   public:
    Deferred() = default;
    // Acknowledges the notice: its ack values go out at the end of this turn
    // of the main loop, after the durable commit. Nothing when released
    // before, or when the connection the notice came on has ended since.
    void release();

   private:
    friend class NoticeAcknowledgements;
    struct State;
    std::shared_ptr<State> state_;
  };

  NoticeAcknowledgements(platform::RunLoop& loop, MakeDurable makeDurable, SendAck send);
  ~NoticeAcknowledgements();
  NoticeAcknowledgements(const NoticeAcknowledgements&) = delete;
  NoticeAcknowledgements& operator=(const NoticeAcknowledgements&) = delete;

  // A message notice's "RCM" went out: its reply is awaited (the server
  // answers the requests in order) and the ack value waits under the ID.
  void awaitReply(const std::string& messageID, const OptionalText& ack);
  // An "RCM" the send queue dropped: no reply will come for it.
  void requestDropped(const std::string& messageID);
  // The reply of that message arrived.
  void replyArrived(const std::string& messageID);
  // A reply that names no message, or a refusal of "RCM", answers the
  // oldest awaited request: its own notice alone is acknowledged (another
  // notice of that message, announced again, waits for its own reply).
  // Answers that request's message ID (none when none waits).
  std::optional<std::string> oldestRequestAnsweredEmpty();

  // The message is held, or was handled and dropped on purpose: the values
  // waiting under its ID (every notice of it) go out at the end of this turn.
  void held(const std::string& messageID);
  // The handler decides later: the values waiting under the ID now go out
  // when the returned acknowledgement is released.
  Deferred defer(const std::string& messageID);

  // A board notice's announcement was asked for ("RBD"): the ack value waits
  // under the announcement ID until the announcement is stored.
  void awaitAnnouncement(const std::string& annID, const OptionalText& ack);
  void announcementStored(const std::string& annID);

  // The connection ended: every waiting value is dropped, and the
  // acknowledgements deferred on it release nothing.
  void connectionEnded();

  // What waits, for tests and logs.
  std::size_t awaitedReplies() const;
  std::vector<std::string> waitingAcks(const std::string& messageID) const;

 private:
  struct Core;
  std::shared_ptr<Core> core_;
};

}  // namespace data
