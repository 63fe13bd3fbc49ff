/*
 * Lays out every emoji glyph and one delete key per page on a paging scroll view, then turns mouse
 * input into glyph picks. A press starts a kPressDelay timer; if it fires before any move,
 * isScroll_ becomes true and later moves pick glyphs under a magnifier instead of scrolling, while
 * a move before it fires cancels it and lets the base class scroll. Release reports the touched
 * glyph to mEmojiDelegate, and touchCancelled clears it. The magnifier is reparented into the
 * window, so the destructor deletes it itself.
 */
#include "screens/messages/boards/EmojiBoard.h"

#include <QMouseEvent>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/messages/boards/EmojiView.h"
#include "screens/messages/boards/EmojiViewLayer.h"
#include "screens/messages/boards/GridFrame.h"
#include "screens/messages/labels/MessageArt.h"
#include "screens/messages/text/ZEmojiHelper.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Delays.h"

namespace screens {

EmojiBoard::EmojiBoard(const QRect& frame, int rows, QWidget* parent) : ScrollView(frame, parent) {
  grid_.width = frame.width();
  grid_.height = frame.height();
  // At least one row, so a zero or negative count still gives the grid a usable page size.
  grid_.rows = std::max(1, rows);
  for (std::u16string_view glyph : ZEmojiHelper::getEmojis()) emojis_.append(QString::fromStdU16String(std::u16string(glyph)));
  setBackgroundColor(Qt::transparent);
  _loadEmojis();
}

EmojiBoard::~EmojiBoard() {
  // Drops a pending press timer so its callback cannot run on a destroyed board.
  cancelTimer();
  // The magnifier may live in the window, over the board's edges.
  delete magnifier_.data();
}

void EmojiBoard::_loadEmojis() {
  initMessageArt();
  // Views are made here, on the GUI thread, in order (Qt makes widgets on
  // no other thread).
  for (int k = 0; k < emojis_.size(); ++k) {
    auto* view = new EmojiView(emojis_[k]);
    view->setFrame(frameOf(grid_.cellFrame(k)));
    addSubview(view);
    views_.push_back(view);
  }
  // One delete key per page; EmojiBoardView uses the same page count for its dots and content
  // width.
  const int pages = grid_.pageCount(static_cast<int>(emojis_.size()));
  for (int p = 0; p < pages; ++p) {
    auto* key = new ui::Button(ui::ButtonType::Custom);
    key->setTitleColor(ui::colorWithHex("#333333", 1));
    key->setImage(messageImage("emojiDelete.png"));
    key->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kDelete)));
    key->setFrame(frameOf(grid_.deleteFrame(p)));
    key->addTarget(ui::TouchUpInside, [this](ui::Control*) { _deleteButtonPressed(); });
    addSubview(key);
    deleteButtons_.push_back(key);
  }
  // Made once and kept hidden; _updateWithIndex moves it into the window the first time it is
  // shown.
  magnifier_ = new EmojiViewLayer(this);
  magnifier_->hide();
}

int EmojiBoard::_indexWithEvent(const QPointF& visiblePoint) const {
  // Passes the y shifted by the scroll offset, the raw x and the x shifted by the offset; on a
  // 320-wide board scrolled to offset 640, a tap at x 30 passes 30 and 670.
  return grid_.indexAt(visiblePoint.x(), visiblePoint.y() + contentOffset().y(),
                       visiblePoint.x() + contentOffset().x());
}

bool EmojiBoard::isMagnifierShown() const { return magnifier_ && magnifier_->isVisible(); }

void EmojiBoard::_updateWithIndex(int index) {
  // Out-of-range indices such as -1 do nothing, and so does a magnifier the window has already
  // deleted, since the QPointer then reads null.
  if (!isGlyph(index) || !magnifier_) return;
  // Shown in the window, so that it may stand above the board's top edge.
  QWidget* host = window();
  // Reparents only on the first show or after a window change, not on every finger move.
  if (magnifier_->parentWidget() != host) magnifier_->setParent(host);
  const GridRect frame = grid_.magnifierFrame(index);
  // The grid frame is in content space; subtracting the scroll offset gives board coordinates,
  // which mapTo then takes into the window.
  const QPoint inBoard = ui::makeRect(frame.x, frame.y, frame.width, frame.height).topLeft() -
                         contentOffset().toPoint();
  magnifier_->setMEmoji(emojis_[index]);
  magnifier_->setFrame(QRect(mapTo(host, inBoard), QSize(EmojiViewLayer::kWidth, EmojiViewLayer::kHeight)));
  magnifier_->show();
  // Raised so widgets added to the window after it cannot cover it.
  magnifier_->raise();
}

void EmojiBoard::hideMagnifier() {
  if (magnifier_) magnifier_->hide();
}

void EmojiBoard::cancelTimer() {
  if (timer_) ui::cancelDelayed(timer_);
  // Zero marks "no timer pending", so a second cancel does nothing.
  timer_ = 0;
}

void EmojiBoard::_timerOver() {
  // Cleared first, since this timer has fired and its id must not be cancelled later.
  timer_ = 0;
  // From here on the touch counts as a press, and moves pick glyphs rather than scroll.
  isScroll_ = true;
  // touchedIndex_ is -1 when the press missed every glyph, and _updateWithIndex then shows
  // nothing.
  _updateWithIndex(touchedIndex_);
}

void EmojiBoard::_deleteButtonPressed() {
  if (mEmojiDelegate) mEmojiDelegate->didTouchEmojiViewDeleted(*this);
}

void EmojiBoard::mousePressEvent(QMouseEvent* event) {
  // Each press starts from scratch: not yet a press, no glyph, and a fresh 0.1 s timer replacing
  // any earlier one.
  isScroll_ = false;
  touchedIndex_ = -1;
  cancelTimer();
  timer_ = ui::after(this, kPressDelay, [this] { _timerOver(); });
  const int index = _indexWithEvent(event->position());
  // A press outside every glyph leaves touchedIndex_ at -1, so the release reports nothing.
  if (isGlyph(index)) touchedIndex_ = index;
  // The base class still sees the press, so a drag that follows can scroll.
  ScrollView::mousePressEvent(event);
}

void EmojiBoard::mouseMoveEvent(QMouseEvent* event) {
  // Any move stops the pending timer, so a drag begun within 0.1 s stays a scroll.
  cancelTimer();
  if (isScroll_) {
    // A press: the finger picks glyphs instead of scrolling.
    setScrollEnabled(false);
    const int index = _indexWithEvent(event->position());
    // The magnifier is updated only when the finger reaches a different glyph, not on each move
    // inside one cell.
    if (isGlyph(index) && index != touchedIndex_) {
      touchedIndex_ = index;
      _updateWithIndex(index);
    }
  } else {
    hideMagnifier();
    setScrollEnabled(true);
    ScrollView::mouseMoveEvent(event);
  }
  update();
}

void EmojiBoard::mouseReleaseEvent(QMouseEvent* event) {
  cancelTimer();
  // Saved before the reset so that the report below names the glyph under the finger when it
  // lifted.
  const int touched = touchedIndex_;
  setScrollEnabled(true);
  touchedIndex_ = -1;
  hideMagnifier();
  // The base class handles the release before the delegate hears of the glyph.
  ScrollView::mouseReleaseEvent(event);
  if (mEmojiDelegate && isGlyph(touched)) mEmojiDelegate->didTouchEmojiView(*this, emojis_[touched]);
}

void EmojiBoard::touchCancelled() {
  // The touch became a scroll: it reports nothing.
  cancelTimer();
  touchedIndex_ = -1;
  hideMagnifier();
}

}  // namespace screens
