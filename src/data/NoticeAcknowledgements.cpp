/*
 * Holds the ack values of server notices until the store has made its writes durable, then sends
 * them. Values come in per sent request (awaitReply) or per announcement (awaitAnnouncement) and
 * are released by held, oldestRequestAnsweredEmpty, announcementStored or a Deferred's release.
 * Released values gather in Core::ready, and one posted flush per run-loop turn makes them durable
 * once and sends each. connectionEnded bumps the connection count and empties every queue, so a
 * Deferred made earlier releases nothing. The posted flush and each Deferred hold Core only
 * weakly, so neither acts after the object is destroyed.
 */
#include "data/NoticeAcknowledgements.h"

#include <algorithm>

#include "platform/Logger.h"

namespace data {

struct NoticeAcknowledgements::Core {
  Core(platform::RunLoop& l, MakeDurable d, SendAck s) : loop(l), makeDurable(std::move(d)), send(std::move(s)) {}

  platform::RunLoop& loop;
  MakeDurable makeDurable;
  SendAck send;
  // Counts the connections: a value deferred on an earlier one is stale.
  std::uint64_t connection = 0;
  // The "RCM" sent, oldest first: each one's message ID and its notice's ack value.
  struct Request {
    std::string messageID;
    OptionalText ack;
  };
  // Requests in the order sent; replies and drops find them by message ID.
  std::deque<Request> awaited;
  std::map<std::string, std::vector<std::string>> waiting;        // by message ID
  std::map<std::string, std::vector<std::string>> announcements;  // by announcement ID
  // Values released but not yet sent; flush swaps them out.
  std::vector<std::string> ready;
  // Keeps one flush posted per batch, however many releases happen in the turn.
  bool flushPosted = false;

  // Absent or empty values are skipped and duplicates kept once: adding "a" twice leaves ["a"].
  static void add(std::vector<std::string>& values, const OptionalText& ack) {
    if (!ack || ack->empty()) return;
    if (std::find(values.begin(), values.end(), *ack) == values.end()) values.push_back(*ack);
  }

  // The entry is erased as it is taken, so a second take for the same key returns nothing and no
  // value is readied twice.
  static std::vector<std::string> take(std::map<std::string, std::vector<std::string>>& from, const std::string& key) {
    auto it = from.find(key);
    if (it == from.end()) return {};
    std::vector<std::string> values = std::move(it->second);
    from.erase(it);
    return values;
  }

  void makeReady(std::vector<std::string> values, const std::weak_ptr<Core>& self) {
    if (values.empty()) return;
    ready.insert(ready.end(), std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
    if (flushPosted) return;
    flushPosted = true;
    // After the rest of this turn: every message it files is covered by one durable commit.
    loop.post([self] {
      if (auto core = self.lock()) core->flush();
    });
  }

  // The flag is cleared before the send loop, so values readied during a send post a new flush
  // instead of being lost.
  void flush() {
    flushPosted = false;
    std::vector<std::string> values;
    values.swap(ready);
    if (values.empty()) return;
    if (!makeDurable()) {
      LOG_WARN("the store could not make its writes durable; " << values.size()
                                                               << " notices stay unacknowledged and will come again");
      return;
    }
    for (const auto& value : values) send(value);
  }
};

// The values are taken out of the waiting map when the Deferred is made; released keeps a second
// release from readying them again.
struct NoticeAcknowledgements::Deferred::State {
  std::weak_ptr<Core> core;
  std::uint64_t connection = 0;
  std::vector<std::string> values;
  bool released = false;
};

void NoticeAcknowledgements::Deferred::release() {
  if (!state_ || state_->released) return;
  state_->released = true;
  auto core = state_->core.lock();
  // Dropped when the manager is gone or the connection changed since defer.
  if (!core || core->connection != state_->connection) return;
  core->makeReady(std::move(state_->values), state_->core);
}

NoticeAcknowledgements::NoticeAcknowledgements(platform::RunLoop& loop, MakeDurable makeDurable, SendAck send)
    : core_(std::make_shared<Core>(loop, std::move(makeDurable), std::move(send))) {}

NoticeAcknowledgements::~NoticeAcknowledgements() = default;

void NoticeAcknowledgements::awaitReply(const std::string& messageID, const OptionalText& ack) {
  core_->awaited.push_back({messageID, ack});
  Core::add(core_->waiting[messageID], ack);
}

// Searches from the back, so the newest request with that ID is removed; std::next(it).base()
// turns the reverse iterator into the forward one for that element. Its values stay in the waiting
// map.
void NoticeAcknowledgements::requestDropped(const std::string& messageID) {
  auto& awaited = core_->awaited;
  auto it = std::find_if(awaited.rbegin(), awaited.rend(),
                         [&](const Core::Request& r) { return r.messageID == messageID; });
  if (it != awaited.rend()) awaited.erase(std::next(it).base());
}

// Removes the oldest request with that ID; its values stay waiting for held or defer.
void NoticeAcknowledgements::replyArrived(const std::string& messageID) {
  auto& awaited = core_->awaited;
  auto it =
      std::find_if(awaited.begin(), awaited.end(), [&](const Core::Request& r) { return r.messageID == messageID; });
  if (it != awaited.end()) awaited.erase(it);
}

// Example: waiting["m1"] holds ["a","b"] and the oldest request is {m1,"a"}; afterwards
// waiting["m1"] holds ["b"], "a" is readied, and "m1" is returned.
std::optional<std::string> NoticeAcknowledgements::oldestRequestAnsweredEmpty() {
  if (core_->awaited.empty()) return std::nullopt;
  Core::Request oldest = std::move(core_->awaited.front());
  core_->awaited.pop_front();
  std::vector<std::string> own;
  if (oldest.ack && !oldest.ack->empty()) {
    auto it = core_->waiting.find(oldest.messageID);
    if (it != core_->waiting.end()) {
      std::erase(it->second, *oldest.ack);
      if (it->second.empty()) core_->waiting.erase(it);
    }
    own.push_back(*oldest.ack);
  }
  core_->makeReady(std::move(own), core_);
  return oldest.messageID;
}

void NoticeAcknowledgements::held(const std::string& messageID) {
  core_->makeReady(Core::take(core_->waiting, messageID), core_);
}

NoticeAcknowledgements::Deferred NoticeAcknowledgements::defer(const std::string& messageID) {
  Deferred deferred;
  deferred.state_ = std::make_shared<Deferred::State>();
  deferred.state_->core = core_;
  deferred.state_->connection = core_->connection;
  deferred.state_->values = Core::take(core_->waiting, messageID);
  return deferred;
}

void NoticeAcknowledgements::awaitAnnouncement(const std::string& annID, const OptionalText& ack) {
  Core::add(core_->announcements[annID], ack);
}

void NoticeAcknowledgements::announcementStored(const std::string& annID) {
  core_->makeReady(Core::take(core_->announcements, annID), core_);
}

void NoticeAcknowledgements::connectionEnded() {
  ++core_->connection;
  core_->awaited.clear();
  core_->waiting.clear();
  core_->announcements.clear();
  // Ready values not sent yet would go out on the next connection, where
  // they name nothing the server announced there.
  core_->ready.clear();
}

std::size_t NoticeAcknowledgements::awaitedReplies() const { return core_->awaited.size(); }

// Returns a copy, empty when nothing waits for the ID.
std::vector<std::string> NoticeAcknowledgements::waitingAcks(const std::string& messageID) const {
  auto it = core_->waiting.find(messageID);
  return it == core_->waiting.end() ? std::vector<std::string>() : it->second;
}

}  // namespace data
