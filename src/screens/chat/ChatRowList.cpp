/*
 * Builds the chat's flat row list, where date rows are placed between shared message records, and
 * maps rows back to messages and to identity strings. rebuild replaces the whole list from an
 * ordered message vector. appendSent and appendReceived add one message at the end through
 * appendWithRule, which measures the gap from the last row's date. Both paths use datesApart, so a
 * missing date on either side never opens a date row after the first one.
 */
#include "screens/chat/ChatRowList.h"

#include <cmath>
#include <cstdint>

namespace screens {

namespace {

// A gap between two dates; absent dates never make one.
bool datesApart(const data::OptionalDate& previous, const data::OptionalDate& next) {
  // With either date absent there is no gap.
  if (!previous || !next) return false;
  // The gap is next minus previous: dates 100 and 281 give 181 seconds, which makes a date row;
  // 100 and 280 give 180, which does not.
  return ChatRowList::isDateRowGap(static_cast<double>(*next - *previous));
}

}  // namespace

std::string chatRowIdentity(const ChatRow& row, const ChatRow* next) {
  if (const auto* message = std::get_if<std::shared_ptr<data::Message>>(&row)) {
    // A null message pointer has an empty identity.
    if (!*message) return {};
    if ((*message)->messageID && !(*message)->messageID->empty()) return "m" + *(*message)->messageID;
    // An empty or absent ID counts as none, so the identity falls back to the record's address,
    // which holds only while this shared record is the one in the row.
    return "r" + std::to_string(reinterpret_cast<std::uintptr_t>(message->get()));
  }
  // A date row borrows its follower's identity behind "d", looking only one row ahead because the
  // recursion passes null; a date row with no follower is just "d".
  return "d" + (next ? chatRowIdentity(*next, nullptr) : std::string());
}

std::string ChatRowList::identityOfRow(std::size_t index) const {
  if (index >= rows_.size()) return {};
  return chatRowIdentity(rows_[index], index + 1 < rows_.size() ? &rows_[index + 1] : nullptr);
}

bool ChatRowList::isDateRowGap(double secondsAfterPrevious) {
  return std::trunc(secondsAfterPrevious) > static_cast<double>(kDateRowGapSeconds);
}

void ChatRowList::rebuild(const std::vector<std::shared_ptr<data::Message>>& messages) {
  std::vector<ChatRow> rows;
  // Room for every message plus roughly one date row per four messages; the vector still grows
  // past this guess.
  rows.reserve(messages.size() + messages.size() / 4 + 1);
  std::size_t count = 0;
  const data::Message* previous = nullptr;
  for (const auto& message : messages) {
    // A null message gets no row and does not become previous, so the next gap is measured from
    // the last non-null message.
    if (!message) continue;
    // The first kept message gets a date row unconditionally; later ones are compared with the
    // previous message, not with a date row.
    if (!previous || datesApart(previous->dateTime, message->dateTime)) rows.emplace_back(ChatDateRow{message->dateTime});
    rows.emplace_back(message);
    previous = message.get();
    ++count;
  }
  // The list is built locally and swapped in together with its count, so rows_ and messageRows_
  // change together.
  rows_ = std::move(rows);
  messageRows_ = count;
}

data::OptionalDate ChatRowList::lastRowDate() const {
  if (rows_.empty()) return std::nullopt;
  if (const auto* date = std::get_if<ChatDateRow>(&rows_.back())) return date->date;
  const auto& message = std::get<std::shared_ptr<data::Message>>(rows_.back());
  return message ? message->dateTime : std::nullopt;
}

bool ChatRowList::appendWithRule(const std::shared_ptr<data::Message>& message, bool dateRowWhenEmpty) {
  if (!message) return false;
  // On a non-empty list the gap is measured from the last row's date, which after appends is the
  // last message's date.
  const bool dateRow = rows_.empty() ? dateRowWhenEmpty : datesApart(lastRowDate(), message->dateTime);
  if (dateRow) rows_.emplace_back(ChatDateRow{message->dateTime});
  rows_.emplace_back(message);
  ++messageRows_;
  return dateRow;
}

bool ChatRowList::appendSent(const std::shared_ptr<data::Message>& message) { return appendWithRule(message, true); }

bool ChatRowList::appendReceived(const std::shared_ptr<data::Message>& message) {
  return appendWithRule(message, false);
}

std::shared_ptr<data::Message> ChatRowList::messageAt(std::size_t index) const {
  if (index >= rows_.size()) return nullptr;
  if (const auto* message = std::get_if<std::shared_ptr<data::Message>>(&rows_[index])) return *message;
  return nullptr;
}

std::optional<std::size_t> ChatRowList::indexOfMessageID(const std::string& messageID) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (auto m = messageAt(i); m && m->messageID == messageID) return i;
  return std::nullopt;
}

std::optional<std::size_t> ChatRowList::indexOfAttachmentGuid(const std::string& guid) const {
  for (std::size_t i = 0; i < rows_.size(); ++i)
    if (auto m = messageAt(i); m && m->attachmentGuid == guid) return i;
  return std::nullopt;
}

}  // namespace screens
