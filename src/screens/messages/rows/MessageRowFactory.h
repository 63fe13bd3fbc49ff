// The message rows of a chat and its history: one row for each kind of message, and their heights.
#pragma once
#include <QString>
#include <cstdint>
#include <functional>

#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/rows/MessageRowMedia.h"
#include "screens/messages/rows/MixTableViewCell.h"
#include "ui/Device.h"
#include "ui/Image.h"

namespace ui {
class TableView;
class TableViewCell;
}  // namespace ui

namespace screens {

class BubbleCell;
class FaceLabelDelegate;
class SoundMessageCell;

// What a screen that shows a chat (the chat screen, the history viewer)
// gives the rows of one table: the conversation, the pictures and lengths
// the media manager knows, its delegates and what it does on taps. Unset
// blocks leave the taps doing nothing.
struct MessageRowSetup {
  // 0 a single chat, 1 a group, 2 a temporary group: incoming rows of 1 and
  // 2 show the sender's name (mixed rows only in 1).
  std::int64_t conversationType = 0;
  double width = ui::Device::kScreenWidth;
  MessageRowMedia media;
  // The avatar a message's row shows: the sender's, or the own one for
  // outgoing messages. Unset: no picture.
  std::function<ui::Image(const data::Message& message)> avatarFor;
  // Set on text, picture and file rows (the menu's Copy).
  ConversationCellDelegate* delegate = nullptr;
  // Link taps in text rows.
  FaceLabelDelegate* linkDelegate = nullptr;
  // Where the history viewer's rows differ from the chat's: its incoming
  // text rows take no avatar tap, and its mixed rows never show the
  // sender's name nor the group look.
  bool textRowsTakeAvatarTap = true;
  bool mixedRowsShowName = true;
  // The sizes of mixed rows' texts the screen keeps (its heights' own),
  // so that building a row lays out none its measure laid out; none: each
  // build lays its texts out.
  MixTextSizes* mixTextSizes = nullptr;

  // A tap on the bubble of a text, picture or file row.
  MessageCellActionBlock bubbleTap;
  // A tap on a voice row that is neither loading nor failed.
  std::function<void(const MessageObject& message, SoundMessageCell& row)> voiceTap;
  // A tap on an incoming row's avatar (outgoing rows get none).
  MessageCellActionBlock avatarTap;
  // A tap on the failure mark of an outgoing row (the resend offer).
  MessageCellActionBlock resendTap;
  // A tap on an HTML row's text.
  MessageCellActionBlock htmlTap;
  // Mixed rows: a tap on a picture hands the message and all the row's
  // pictures; a tap on a file piece its index among the pieces.
  std::function<void(const MessageObject& message, const std::vector<ui::Image>& pictures)> mixPicturesTap;
  std::function<void(const MessageObject& message, int pieceIndex)> mixFileTap;
  // A tap on a text cut short (a text row, a mixed row's text piece, a
  // system row): what makes the whole text, as the row would show it.
  std::function<void(const MessageObject& message, WholeTextMaker wholeText)> wholeTextTap;
};

// The reuse identifier of a message's row ("TextMessageCellID", ...); empty
// for mixed rows, which are made new for every display.
QString messageRowReuseIdentifier(const data::Message& message);

// The row that shows a message, filled for this display: taken from the
// table's free rows of its kind when there is one (`table` may be null),
// else made. Direction, avatar, name line, group look, spinner, failure
// mark, content and blocks all follow from the message and the setup. A
// kind without a row of its own shows its text as a system line. Starts
// nothing: downloads are the screen's.
ui::TableViewCell* messageRow(ui::TableView* table, const MessageObject& message, const MessageRowSetup& setup);

// Information rows: a date row from a "yyyy-MM-dd HH:mm:ss" text, a
// type-information row and a system row from their texts.
BubbleCell* dateRow(ui::TableView* table, const QString& dateText);
BubbleCell* typeInfoRow(ui::TableView* table, const QString& text);
BubbleCell* systemRow(ui::TableView* table, const QString& text);

}  // namespace screens
