#pragma once
#include <QPointF>

#include "screens/messages/rows/ConversationCellDelegate.h"
#include "screens/messages/rows/MessageRowGeometry.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
class LongPressGestureRecognizer;
class TapGestureRecognizer;
}  // namespace ui

namespace screens {

// The menu actions a row may offer.
enum class MessageMenuAction { Copy, Delete, Redownload, Resend, Forward, Other };

// The common base of the chat bubble rows: the sender's avatar, the
// sender-name line of group chats, the bubble whose picture and side follow
// the direction, the failure mark, three taps (anywhere on the row but the
// avatar and the mark, the avatar, the mark) and the long-press menu with
// "Copy". Subclasses place their content in the bubble and size it. Main
// thread only.
class MessageCell : public ui::TableViewCell {
  Q_OBJECT
 public:
  explicit MessageCell(const QString& reuseIdentifier, QWidget* parent = nullptr);
  ~MessageCell() override;

  // Held weakly: the delegate outlives the rows it is set on.
  ConversationCellDelegate* delegate() const { return delegate_; }
  void setDelegate(ConversationCellDelegate* delegate) { delegate_ = delegate; }
  // The row's message, handed to every block and delegate call; its content
  // decides whether Copy is offered.
  const MessageObject& object() const { return object_; }
  void setObject(MessageObject object);

  // Incoming (YES after creation): avatar and bubble on the left.
  bool isLeftDirection() const { return isLeftDirection_; }
  void setIsLeftDirection(bool left);
  bool isStatueFail() const { return isStatueFail_; }
  void setIsStatueFail(bool failed);

  ui::ImageView* bgImageView() const { return bgImageView_; }
  ui::ImageView* avatarImageView() const { return avatarImageView_; }
  ui::ImageView* errorImageView() const { return errorImageView_; }
  ui::Label* displayLabel() const { return displayLabel_; }
  ui::TapGestureRecognizer* bubbleTapGesture() const { return bubbleTapGesture_; }

  // Run with the row's object; unset, a tap does nothing.
  MessageCellActionBlock bubbleTapBlock;
  MessageCellActionBlock avatarPressedBlock;
  MessageCellActionBlock errorPressedBlock;
  // The mark's tap asks for a received file again (named so), not the resend.
  bool errorPressDownloadsAgain = false;

  void actionBubbleTap();
  void actionAvaterClick();
  void actionErrorClick();
  // Return or Space on the row, and assistive technology's press: what a
  // tap on the bubble does (play the clip, open the picture or the file).
  void activate() override { actionBubbleTap(); }
  // The avatar and the failure mark as buttons of their own while their
  // taps do something (an incoming row's avatar opens the sender, an
  // outgoing row's mark offers the resend, a received picture's asks for it
  // again): the avatar named after the sender, the mark "Not sent, send
  // again" or "Not downloaded, download again". Called once the blocks are set.
  void updatePartButtons();
  // The long press that began at a point of the row: the menu when the
  // point lies strictly between the bubble's left and right edges.
  void longPressBegan(const QPointF& point);
  // Whether the menu offers an action (Copy only for a message with a text;
  // the delegate's canMenuEnabled has the last word).
  bool canPerformAction(MessageMenuAction action) const;
  void copyItemPressed();
  void resend();
  void forward();
  void redownload();
  void deleteItemPressed();

  void prepareForReuse() override;

 protected:
  void layoutSubviews() override;
  // The avatar and name frames for the current direction and name text.
  rowgeometry::RowFrames baseFrames() const;
  bool hasNameText() const;
  // Places the failure mark (and whatever else the base owns) from a kind's frames.
  void placeBase(const rowgeometry::RowFrames& frames);
  // The row's width for the layout.
  double rowWidth() const;
  double rowHeight() const;

 private:
  void hideOwnMenu();

  ConversationCellDelegate* delegate_ = nullptr;
  MessageObject object_;
  bool isLeftDirection_ = true;
  bool isStatueFail_ = false;
  ui::ImageView* bgImageView_;
  ui::ImageView* avatarImageView_;
  ui::ImageView* errorImageView_;
  ui::Label* displayLabel_;
  ui::TapGestureRecognizer* bubbleTapGesture_;
  ui::LongPressGestureRecognizer* longPress_;
};

}  // namespace screens
