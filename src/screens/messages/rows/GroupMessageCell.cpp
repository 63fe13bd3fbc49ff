/*
 * Lays out a row that holds a text above one file in a single bubble. The setters store the text,
 * file name, size and group flag and ask for a layout. layoutSubviews sets the label's text and
 * measures it at rowgeometry::kTextWidth. It then passes that size, along with whether a text and
 * a file are present, to rowgeometry::groupMessageRowFrames before placing the base parts, the
 * label, the file parts and the spinner.
 */
#include "screens/messages/rows/GroupMessageCell.h"

#include "screens/messages/rows/BubbleText.h"
#include "screens/messages/labels/FaceLabel.h"
#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/Switch.h"

namespace screens {

GroupMessageCell::GroupMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : MessageCell(reuseIdentifier, parent) {
  // 180 wide, the same width bubbleTextSize measures at, so requiredSize and the drawn label
  // agree.
  messageLabel_ = new FaceLabel(QRect(0, 0, 180, 0));
  setUpBubbleLabel(*messageLabel_);
  contentView()->addSubview(messageLabel_);
  activityView_ = makeRowSpinner(contentView());
  parts_ = FileParts::make(contentView());
}

void GroupMessageCell::setMessageContant(const QString& text) {
  messageContant_ = text;
  setNeedsLayout();
}

// When there is a text, the next layout replaces this frame with the computed one.
void GroupMessageCell::setMessageLableFrame(const QRect& frame) { messageLabel_->setFrame(frame); }

void GroupMessageCell::setFilename(const QString& name) {
  filename_ = name;
  setNeedsLayout();
}

void GroupMessageCell::setFilesize(const QString& size) {
  filesize_ = size;
  setNeedsLayout();
}

void GroupMessageCell::setIsLoading(bool loading) {
  isLoading_ = loading;
  setSpinnerRunning(activityView_, loading);
}

void GroupMessageCell::setIsGroupMessage(bool group) {
  isGroupMessage_ = group;
  setNeedsLayout();
}

QSizeF GroupMessageCell::requiredSize(const QString& text) { return bubbleTextSize(text); }

void GroupMessageCell::layoutSubviews() {
  MessageCell::layoutSubviews();
  // An empty text hides the label and gives it a zero size; an empty file name reaches the
  // geometry as no file.
  const bool hasText = !messageContant_.isEmpty();
  const bool hasFile = !filename_.isEmpty();
  messageLabel_->setText(messageContant_);
  const QSizeF text =
      hasText ? QSizeF(messageLabel_->sizeThatFits(QSize(static_cast<int>(rowgeometry::kTextWidth), 0))) : QSizeF();
  const auto f = rowgeometry::groupMessageRowFrames(!isLeftDirection(), isGroupMessage_, hasNameText(), text, hasText,
                                                    hasFile, rowWidth(), rowHeight());
  placeBase(f);
  messageLabel_->setHidden(!hasText);
  if (hasText) messageLabel_->setFrame(toRect(f.content));
  parts_.show(rowtexts::fileIconName(filename_, false), filename_, filesize_);
  parts_.place(f);
  activityView_->setFrame(toRect(f.spinner));
}

}  // namespace screens
