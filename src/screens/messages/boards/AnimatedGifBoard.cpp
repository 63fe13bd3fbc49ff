/*
 * A paged board of sticker keys. Construction loads the message art, then builds the page dots and
 * a paging scroll view holding one button per sticker file. Each key's tag is `kFirstTag` plus its
 * index into `codes_`, which a tap maps back to a code for the delegate. Changing the dots scrolls
 * to that page, and the end of a swipe updates the dots.
 */
#include "screens/messages/boards/AnimatedGifBoard.h"

#include "screens/messages/boards/BoardChrome.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/text/AnimatedGifHelper.h"
#include "screens/messages/text/BoardGrid.h"
#include "screens/messages/text/FaceSpeech.h"
#include "ui/Button.h"
#include "ui/PageControl.h"

namespace screens {

AnimatedGifBoard::AnimatedGifBoard(const QRect& frame, QWidget* parent) : View(frame, parent) {
  initMessageArt();
  _makeView();
}

void AnimatedGifBoard::_makeView() {
  const int w = width(), h = height();
  uipgcPages_ = addBoardBackgroundAndDots(this, [this] { _uipgcPagesValueChanged(); });

  // The scroll view is inset 5 from the top and left and is 15 shorter than the board; its own
  // width and height set the page size below.
  uiscvAnimatedGif_ = new ui::ScrollView(QRect(5, 5, w - 5, h - 15), nullptr);
  uiscvAnimatedGif_->setDelegate(this);
  uiscvAnimatedGif_->setPagingEnabled(true);
  ui::setAutoresizingMask(uiscvAnimatedGif_, ui::FlexibleWidth);
  uiscvAnimatedGif_->setShowsHorizontalScrollIndicator(false);
  addSubview(uiscvAnimatedGif_);
  _loadGif();
}

void AnimatedGifBoard::_loadGif() {
  codes_ = AnimatedGifHelper::getAnimatedGifContent();
  const std::vector<std::string> files = AnimatedGifHelper::getAnimatedGifFileName();
  const int count = static_cast<int>(files.size());
  const double sw = uiscvAnimatedGif_->width(), sh = uiscvAnimatedGif_->height();
  const int pages = stickerboard::pageCount(count);
  uipgcPages_->setNumberOfPages(pages);
  // The content is one scroll view width per page, so paging stops on page boundaries.
  uiscvAnimatedGif_->setContentSize(QSizeF(pages * sw, sh));
  for (int i = 0; i < count; ++i) {
    const ui::Image image = messageImage(QString::fromStdString(files[static_cast<std::size_t>(i)]));
    const GridRect at = stickerboard::keyOrigin(i, sw, sh);
    auto* key = new ui::Button(ui::ButtonType::Custom);
    key->setImage(image);
    // Each key takes its image's own size at its grid origin; nothing scales it.
    key->setFrame(ui::makeRect(at.x, at.y, image.width(), image.height()));
    key->setTag(kFirstTag + i);
    // A picture key: the spoken name of the sticker's code names it.
    key->setAccessibleName(QString::fromStdString(spokenFaceName(codes_[static_cast<std::size_t>(i)])));
    key->addTarget(ui::TouchUpInside, [this](ui::Control* c) { _emojiButtonClicked(static_cast<ui::Button*>(c)); });
    uiscvAnimatedGif_->addSubview(key);
    buttons_.push_back(key);
  }
}

void AnimatedGifBoard::_emojiButtonClicked(ui::Button* button) {
  // A tag outside the loaded codes, or no delegate, makes the tap do nothing.
  const int index = button->tag() - kFirstTag;
  if (delegate && index >= 0 && index < static_cast<int>(codes_.size())) {
    delegate->didSelectAnimatedGif(QString::fromStdString(codes_[static_cast<std::size_t>(index)]));
  }
}

void AnimatedGifBoard::_uipgcPagesValueChanged() {
  // Scrolls with animation to the chosen page: page 2 on a 300-wide view goes to x = 600.
  uiscvAnimatedGif_->setContentOffset(QPointF(uipgcPages_->currentPage() * uiscvAnimatedGif_->width(), 0), true);
}

void AnimatedGifBoard::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  // The page is the offset divided by the view width, truncated; for example, 600 / 300 gives page
  // 2.
  uipgcPages_->setCurrentPage(static_cast<int>(scrollView.contentOffset().x() / uiscvAnimatedGif_->width()));
}

// Fits a size into a box while keeping its aspect ratio: an image wider than the box takes the
// full width, and any other takes the full height. For example, 200x100 into 80x80 has ratio 2 >
// 1, so it gives 80x40. Any non-positive dimension gives 0x0.
QSizeF AnimatedGifBoard::_getImageConstantRatioSize(const QSizeF& image, float maxSizeWidth, float maxSizeHeight) {
  if (image.width() <= 0 || image.height() <= 0 || maxSizeWidth <= 0 || maxSizeHeight <= 0) return QSizeF(0, 0);
  const double imageRatio = image.width() / image.height();
  const double boxRatio = static_cast<double>(maxSizeWidth) / maxSizeHeight;
  if (imageRatio > boxRatio) return QSizeF(maxSizeWidth, maxSizeWidth / imageRatio);
  return QSizeF(maxSizeHeight * imageRatio, maxSizeHeight);
}

}  // namespace screens
