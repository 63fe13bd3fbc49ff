#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "data/Message.h"
#include "screens/chat/ChatRowList.h"

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

namespace screens {

// What a row's taps reach: the chat screen.
class ChatRowActions {
 public:
  virtual ~ChatRowActions() = default;
  // The text row menu's "Copy".
  virtual void copyItemMessage(const data::Message& /*message*/) {}
  // The failure mark of an outgoing row.
  virtual void failureMarkTapped(const std::shared_ptr<data::Message>& /*message*/) {}
  // A link in a text row: 0 web address, 1 e-mail address, 2 phone number.
  virtual void linkTapped(const std::string& /*link*/, int /*linkType*/) {}
};

// The one place where the chat's rows become widgets: the row for an element
// of the row list (dequeued from the table's pool when one is free) and its
// height. `conversationType` gives incoming rows of groups and temporary
// groups their group look. Until the message row family takes its place,
// each message shows in a plain stand-in row: its bubble, the sender's name
// in groups, what it holds in words, a spinner mark while it is under way and
// a failure mark that offers the resend.
ui::TableViewCell* makeChatRowCell(ui::TableView& table, const ChatRow& row, std::int64_t conversationType,
                                   ChatRowActions& actions);
double chatRowHeight(const ChatRow& row, std::int64_t conversationType);

}  // namespace screens
