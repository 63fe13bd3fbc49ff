/*
 * Keeps unanswered sends in a deque in send order. `sent` appends, confirmations, refusals and
 * drops remove entries, and `takeAll` empties the ledger when the connection ends.
 */
#include "data/SentMessageLedger.h"

#include <algorithm>

namespace data {

void SentMessageLedger::sent(std::string messageID, Kind kind) { entries_.push_back({std::move(messageID), kind}); }

bool SentMessageLedger::confirmed(const std::string& messageID) {
  if (messageID.empty()) return false;
  // The oldest entry with that ID; an empty ID never matches.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.messageID == messageID; });
  if (it == entries_.end()) return false;
  // Call control sent before it was answered before it.
  auto settled = std::remove_if(entries_.begin(), it, [](const Entry& e) { return e.kind == Kind::CallControl; });
  entries_.erase(entries_.erase(settled, it));
  return true;
}

bool SentMessageLedger::callControlConfirmed() {
  // The oldest call-control entry, whatever its ID.
  auto it = std::find_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.kind == Kind::CallControl; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool SentMessageLedger::holds(const std::string& messageID) const {
  return !messageID.empty() &&
         std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.messageID == messageID; });
}

std::optional<SentMessageLedger::Entry> SentMessageLedger::refused() {
  if (entries_.empty()) return std::nullopt;
  // The oldest entry, of either kind.
  Entry oldest = std::move(entries_.front());
  entries_.pop_front();
  return oldest;
}

void SentMessageLedger::dropped(const std::string& messageID, Kind kind) {
  // Searched from the back so that the newest match goes; `std::next(it).base()` is that element's
  // forward iterator.
  auto it = std::find_if(entries_.rbegin(), entries_.rend(),
                         [&](const Entry& e) { return e.messageID == messageID && e.kind == kind; });
  if (it != entries_.rend()) entries_.erase(std::next(it).base());
}

void SentMessageLedger::forget(const std::string& messageID) {
  // Every entry of that ID goes, of either kind.
  std::erase_if(entries_, [&](const Entry& e) { return e.messageID == messageID; });
}

std::vector<SentMessageLedger::Entry> SentMessageLedger::takeAll() {
  // Entries are moved out, and the ledger is left empty.
  std::vector<Entry> all(std::make_move_iterator(entries_.begin()), std::make_move_iterator(entries_.end()));
  entries_.clear();
  return all;
}

}  // namespace data
