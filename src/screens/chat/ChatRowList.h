#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "data/Message.h"

namespace screens {

// A date row: the time of the message row right after it.
struct ChatDateRow {
  data::OptionalDate date;
  bool operator==(const ChatDateRow&) const = default;
};

// One row of a chat: a date row or a message (the conversation's own record,
// shared with the conversation manager).
using ChatRow = std::variant<ChatDateRow, std::shared_ptr<data::Message>>;

// What a row stands for, so that the keyboard focus follows it as pages load
// and rows come and go: a message by its ID (by its record while it has
// none), a date row by the row after it (`next`, null when it is last).
std::string chatRowIdentity(const ChatRow& row, const ChatRow* next);

// The chat's row list: the messages in the conversation's order with a date
// row before the first message and before every message more than 180 whole
// seconds after the message row before it. A date row never stands last.
// Widget-free: the screen's table shows exactly these rows.
class ChatRowList {
 public:
  static constexpr std::int64_t kDateRowGapSeconds = 180;

  // Whether a message this many seconds after its predecessor gets a date
  // row: the gap cut to whole seconds toward zero is above 180 (180.9 s: no,
  // 181 s: yes, a negative gap: no).
  static bool isDateRowGap(double secondsAfterPrevious);

  const std::vector<ChatRow>& rows() const { return rows_; }
  std::size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Message rows only (date rows not counted).
  std::size_t messageRowCount() const { return messageRows_; }

  // The rows of these messages (oldest first) under the date-row rule.
  void rebuild(const std::vector<std::shared_ptr<data::Message>>& messages);
  // Appends a message sent here; a date row first when the list is empty or
  // the rule asks for one against the last row. True when a date row was added.
  bool appendSent(const std::shared_ptr<data::Message>& message);
  // Appends a received message under the same rule, except that an empty
  // list gets no date row. True when a date row was added.
  bool appendReceived(const std::shared_ptr<data::Message>& message);

  // The message of a row; nullptr for a date row or an index out of range.
  std::shared_ptr<data::Message> messageAt(std::size_t index) const;
  // chatRowIdentity of a row; "" out of range.
  std::string identityOfRow(std::size_t index) const;
  // The first message row whose ID equals the text exactly.
  std::optional<std::size_t> indexOfMessageID(const std::string& messageID) const;
  // The first message row whose attachment GUID equals the text exactly.
  std::optional<std::size_t> indexOfAttachmentGuid(const std::string& guid) const;

 private:
  // The date of the last row (a date row's or a message's).
  data::OptionalDate lastRowDate() const;
  bool appendWithRule(const std::shared_ptr<data::Message>& message, bool dateRowWhenEmpty);

  std::vector<ChatRow> rows_;
  std::size_t messageRows_ = 0;
};

}  // namespace screens
