/*
 * Builds the emoji panel from the shared background and dots plus an EmojiBoard that starts 5
 * points down and is 20 points shorter than the panel, with this view as its scroll delegate. Dots
 * and board follow each other: a finished swipe sets the current dot, and a tap on the dots
 * scrolls the board.
 */
#include "screens/messages/boards/EmojiBoardView.h"

#include "screens/messages/boards/BoardChrome.h"
#include "screens/messages/boards/EmojiBoard.h"
#include "screens/messages/boards/EmojiViewLayer.h"
#include "screens/messages/labels/MessageArt.h"
#include "ui/PageControl.h"

namespace screens {

EmojiBoardView::EmojiBoardView(const QRect& frame, int rows, EmojiViewDelegate* delegate, QWidget* parent)
    : View(frame, parent) {
  initMessageArt();
  const int w = frame.width(), h = frame.height();
  setBackgroundColor(Qt::transparent);
  pages_ = addBoardBackgroundAndDots(this, [this] { _uipgcPagesValueChanged(); });

  board_ = new EmojiBoard(QRect(0, 5, w, h - 20), rows);
  board_->setDelegate(this);
  board_->mEmojiDelegate = delegate;
  board_->setPagingEnabled(true);
  board_->setShowsHorizontalScrollIndicator(false);
  addSubview(board_);
  // Brought to the front so it draws over the background and dots added before it.
  bringSubviewToFront(board_);

  const int pageCount = board_->grid().pageCount(static_cast<int>(board_->mEmojis().size()));
  pages_->setNumberOfPages(pageCount);
  // One board width per page; 3 pages on a 320-wide panel give 960 points of content.
  board_->setContentSize(QSizeF(pageCount * w, h - 20));
}

void EmojiBoardView::scrollViewDidEndDecelerating(ui::ScrollView&) {
  // Offset divided by board width gives the page, so offset 640 on a 320-wide board is page 2; the
  // magnifier is hidden because a swipe ends any pick.
  pages_->setCurrentPage(static_cast<int>(board_->contentOffset().x() / board_->width()));
  if (board_->mEmojiLayer()) board_->mEmojiLayer()->hide();
}

void EmojiBoardView::_uipgcPagesValueChanged() {
  board_->setContentOffset(QPointF(pages_->currentPage() * width(), 0), true);
}

}  // namespace screens
