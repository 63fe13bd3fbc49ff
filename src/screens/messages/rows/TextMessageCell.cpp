/*
 * Text-message row: the label gets its text only at layout, is measured at the fixed text width,
 * and its bubble grows by the cut sign when the text goes on. textRowFrames then places the
 * bubble, the label and the spinner.
 */
#include "screens/messages/rows/TextMessageCell.h"

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "ui/Label.h"
#include "ui/Switch.h"

namespace screens {

TextMessageCell::TextMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : MessageCell(reuseIdentifier, parent) {
  messageLabel_ = new FaceLabel(QRect(0, 0, 180, 0));
  setUpBubbleLabel(*messageLabel_);
  contentView()->addSubview(messageLabel_);
  cutTextSign_ = makeCutTextSign(nullptr);
  contentView()->addSubview(cutTextSign_);
  activityView_ = makeRowSpinner(contentView());
}

void TextMessageCell::setMessageContant(const QString& text) {
  messageContant_ = text;
  setNeedsLayout();
}

void TextMessageCell::setTextGoesOn(bool goesOn) {
  textGoesOn_ = goesOn;
  setNeedsLayout();
}

// Any frame set here is replaced at the next layoutSubviews.
void TextMessageCell::setMessageLableFrame(const QRect& frame) { messageLabel_->setFrame(frame); }

void TextMessageCell::setIsLoading(bool loading) {
  isLoading_ = loading;
  // Does not request a layout, so the spinner keeps the frame from the last layout.
  setSpinnerRunning(activityView_, loading);
}

void TextMessageCell::setIsGroupMessage(bool group) {
  isGroupMessage_ = group;
  setNeedsLayout();
}

void TextMessageCell::layoutSubviews() {
  MessageCell::layoutSubviews();
  messageLabel_->setText(messageContant_);
  // Measures with the fixed bubble text width and no height limit given, so the label's size
  // follows from its text.
  const QSize text = messageLabel_->sizeThatFits(QSize(static_cast<int>(rowgeometry::kTextWidth), 0));
  const QSizeF box = withCutTextSign(QSizeF(text), textGoesOn_);
  const auto f = rowgeometry::textRowFrames(!isLeftDirection(), isGroupMessage_, hasNameText(), box, rowWidth(),
                                            rowHeight());
  placeBase(f);
  const QRect content = toRect(f.content);
  // The label is 4 taller than its measured text.
  messageLabel_->setFrame(QRect(content.x(), content.y(), text.width(), text.height() + 4));
  cutTextSign_->setHidden(!textGoesOn_);
  // The sign is placed from the label's frame, so the label must be placed first.
  if (textGoesOn_) cutTextSign_->setFrame(cutTextSignFrame(messageLabel_->frame()));
  activityView_->setFrame(toRect(f.spinner));
}

}  // namespace screens
