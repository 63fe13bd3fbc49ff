/*
 * Shows a picture message. setMessageImage stores the picture and the size it is drawn at, and
 * layoutSubviews places it by rowgeometry::imageRowFrames. While the picture loads, a dark mask
 * covers it; the mask is a child of the picture view and resizes with it, and it holds a white
 * spinner. setIsLoadingMode shows and hides the mask and the spinner together.
 */
#include "screens/messages/rows/ImageMessageCell.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/rows/MessageRowParts.h"
#include "ui/ColorWithHexString.h"
#include "ui/ImageExtensions.h"
#include "ui/ImageView.h"
#include "ui/Switch.h"

namespace screens {

ImageMessageCell::ImageMessageCell(const QString& reuseIdentifier, QWidget* parent)
    : MessageCell(reuseIdentifier, parent) {
  messageImageView_ = new ui::ImageView;
  // The corners are rounded and clipped, so the picture and its mask both keep the rounded shape.
  messageImageView_->setCornerRadius(8);
  messageImageView_->setClipsToBounds(true);
  messageImageView_->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kPictureMessage)));
  contentView()->addSubview(messageImageView_);
  imageMask_ = new ui::View;
  imageMask_->setBackgroundColor(ui::colorWithHex("#333333", 1));
  // #333333 at 0.6 opacity dims the picture beneath it.
  imageMask_->setAlpha(0.6);
  ui::setAutoresizingMask(imageMask_, ui::FlexibleWidth | ui::FlexibleHeight);
  imageMask_->setHidden(true);
  messageImageView_->addSubview(imageMask_);
  activityView_ = makeRowSpinner(imageMask_);
  activityView_->setColor(Qt::white);
}

void ImageMessageCell::setMessageImage(const ui::Image& image, const QSizeF& boundsSize) {
  messageImageView_->setImage(image);
  imageSize_ = boundsSize;
  // The picture is framed at once, so it has a size before the next layout places it.
  messageImageView_->setFrame(ui::makeRect(0, 0, boundsSize.width(), boundsSize.height()));
  setNeedsLayout();
}

void ImageMessageCell::setIsLoadingMode(bool loading) {
  isLoadingMode_ = loading;
  imageMask_->setHidden(!loading);
  setSpinnerRunning(activityView_, loading);
}

ui::Image ImageMessageCell::fixOrientation(const ui::Image& image) { return ui::fixOrientation(image); }

void ImageMessageCell::layoutSubviews() {
  MessageCell::layoutSubviews();
  const auto f = rowgeometry::imageRowFrames(!isLeftDirection(), hasNameText(), imageSize_, rowWidth(), rowHeight());
  placeBase(f);
  messageImageView_->setFrame(toRect(f.content));
  imageMask_->setFrame(QRect(QPoint(0, 0), messageImageView_->size()));
  // The spinner in the middle of the mask.
  const QRect spinner = toRect(f.spinner).translated(-messageImageView_->pos());
  activityView_->setFrame(spinner);
}

}  // namespace screens
