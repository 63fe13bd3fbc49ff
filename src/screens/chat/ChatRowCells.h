#pragma once
#include <QString>
#include <functional>
#include <vector>

#include "screens/chat/ChatRowList.h"
#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/MessageRowFactory.h"
#include "screens/messages/rows/MessageRowHeights.h"

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

namespace screens {

class ChatDetailModel;
class ChatRowActions;

// What the rows' menus and links reach: the chat's model (the menu's Copy,
// web addresses, e-mail addresses and phone numbers in text rows).
class ChatRowTaps : public ConversationCellDelegate, public FaceLabelDelegate {
 public:
  explicit ChatRowTaps(ChatDetailModel& model) : model_(model) {}
  void copyItemMessage(const MessageObject& object) override;
  void faceLabelDidSelectLink(FaceLabel& label, const QString& link, LinkType type) override;

 private:
  ChatDetailModel& model_;
};

// The chat's rows as the message rows show them: the conversation's type,
// the media manager's thumbnails and lengths, the avatars (the own one for
// outgoing messages), `taps` for the menus and links, and the failure mark's
// resend offer.
MessageRowSetup chatRowSetup(ChatDetailModel& model, ChatRowTaps& taps);

// The row actions on the rows' taps: pictures, voice clips, files and
// folders, HTML, mixed pieces and pictures, avatars. `shown` gives the
// messages of the rows shown now (the picture viewer's), `online` the
// client's state.
void installRowActionTaps(MessageRowSetup& setup, ChatRowActions& actions,
                          std::function<std::vector<MessageObject>()> shown, std::function<bool()> online);

// The one place where the chat's rows become widgets: the row for an element
// of the row list (a date row, or the message's row of its kind), taken from
// the table's free rows when one is there, and its height.
ui::TableViewCell* makeChatRowCell(ui::TableView& table, const ChatRow& row, const MessageRowSetup& setup);
double chatRowHeight(const ChatRow& row, const MessageRowSetup& setup, MessageRowHeights& heights);

}  // namespace screens
