#pragma once
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "data/Message.h"

namespace screens {

class MessageCell;

// What a row hands its blocks: its message.
using MessageObject = std::shared_ptr<data::Message>;
using MessageCellActionBlock = std::function<void(const MessageObject& object)>;
// Makes a message's whole text; called off the main thread (a text of tens
// of MiB takes a while to convert), it reads only the message's text and
// pieces, which no longer change once its row has shown (the pieces are
// joined before, in ChatRowActions::rowWillShow).
using WholeTextMaker = std::function<QString()>;

// What the message rows tell their delegate (every method optional). The
// rows send the menu's actions and ask canMenuEnabled; the other methods are
// part of the protocol for the screens that adopt it.
class ConversationCellDelegate {
 public:
  virtual ~ConversationCellDelegate() = default;
  // The delegate's veto on the menu; no answer offers every action.
  virtual std::optional<bool> canMenuEnabled() { return std::nullopt; }
  virtual void tapMessage(const MessageObject& /*message*/) {}
  virtual void tapAvatar(const QString& /*account*/) {}
  virtual void selectCell() {}
  virtual void copyItemMessage(const MessageObject& /*object*/) {}
  virtual void resendMessage(const MessageObject& /*message*/) {}
  virtual void redownloadMessage(const MessageObject& /*message*/) {}
  virtual void deleteMessage(const MessageObject& /*message*/) {}
  virtual void forwardMessage(const MessageObject& /*message*/) {}
  virtual void updateRowOfCell(MessageCell& /*cell*/) {}
  virtual void logoViewTapped(const QString& /*account*/) {}
  virtual void toChangePassWord() {}
};

}  // namespace screens
