#include "screens/files/WholeTextView.h"

#include <QFontMetricsF>
#include <QMimeData>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <deque>
#include <unordered_set>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Delays.h"

namespace screens {

namespace {

// The plain text layout, keeping the shaped glyphs of the blocks it laid
// out last, WholeTextView::kKeptGlyphBlocks of them. Qt's lets a block's
// glyphs go once it is laid out, and shapes its lines again each time they
// are drawn: a screenful of emoji, whose glyphs come from a colour font's
// compressed pictures, then costs tens of milliseconds every frame. Kept
// without a bound, a person scrolling through a long text would keep the
// glyphs of all of it (some 40 bytes a character).
class GlyphKeepingLayout : public QPlainTextDocumentLayout {
 public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

  // While set, a change asks for no drawing: the view says so when the
  // change is below what it shows. Its scroll range still follows.
  void setQuiet(bool quiet) { quiet_ = quiet; }

  QRectF blockBoundingRect(const QTextBlock& block) const override {
    // An empty block (the one a piece is put into) has no glyphs to keep.
    if (block.isValid() && block.length() > 1 && !kept_.contains(block.blockNumber())) keep(block);
    return QPlainTextDocumentLayout::blockBoundingRect(block);
  }

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override {
    if (quiet_) {
      {
        const QSignalBlocker noDrawing(this);
        QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
      }
      emit documentSizeChanged(documentSize());
    } else {
      QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    }
    // Blocks may have gone and others moved up: those kept are forgotten
    // (no more of them than the bound keep their glyphs).
    if (charsRemoved > 0) {
      kept_.clear();
      keptOrder_.clear();
    }
  }

 private:
  void keep(const QTextBlock& block) const {
    block.layout()->setCacheEnabled(true);
    kept_.insert(block.blockNumber());
    keptOrder_.push_back(block.blockNumber());
    while (keptOrder_.size() > WholeTextView::kKeptGlyphBlocks) {
      const int oldest = keptOrder_.front();
      keptOrder_.pop_front();
      kept_.erase(oldest);
      // Its glyphs go; shown again, it is laid out and shaped again.
      if (QTextLayout* layout = document()->findBlockByNumber(oldest).layout()) {
        layout->setCacheEnabled(false);
        layout->setText(QString());
      }
    }
  }

  // The blocks kept, by number, and in the order they were laid out.
  mutable std::unordered_set<int> kept_;
  mutable std::deque<int> keptOrder_;
  bool quiet_ = false;
};

}  // namespace

WholeTextView::WholeTextView(QWidget* parent) : QPlainTextEdit(parent) {
  auto* text = new QTextDocument(this);
  layout_ = new GlyphKeepingLayout(text);
  text->setDocumentLayout(layout_);
  setDocument(text);
  setReadOnly(true);
  // The keyboard moves a caret through the text and selects, so a screen
  // reader reads it line by line and Shift with the arrows selects.
  setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // A shown text is never undone: nothing of it is kept twice.
  document()->setUndoRedoEnabled(false);

  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  thumbBar_ = new QScrollBar(Qt::Vertical, this);
  thumbBar_->setObjectName("wholeTextThumb");
  thumbBar_->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kPlaceInTheText)));
  thumbBar_->hide();
  connect(thumbBar_, &QScrollBar::valueChanged, this, [this](int value) { scrollToTextOffset(value); });
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    if (scrollingToThumb_) return;
    // Scrolled some other way (the wheel, the keys): the place waited for is dropped.
    thumbWaitsFor_.reset();
    thumbFollowsView();
  });
  connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { placeThumbBar(); });
}

WholeTextView::~WholeTextView() { ui::cancelDelayed(nextPiece_); }

void WholeTextView::showText(QString text, std::vector<WholeTextBlock> blocks) {
  ui::cancelDelayed(nextPiece_);
  clear();
  text_ = std::move(text);
  blocks_ = std::move(blocks);
  if (blocks_.empty()) blocks_.push_back({0, text_.size()});
  nextBlock_ = 0;
  closing_ = QTextBlock();
  loaded_ = false;
  thumbWaitsFor_.reset();
  thumbShown_ = false;
  placeThumbBar();
  // While it fills, the view does not size its scroll range by the last
  // blocks: that would lay out the newest block every turn, and keep each
  // one laid out.
  setCenterOnScroll(true);
  appendNextPiece();
}

bool WholeTextView::endIsInView() const {
  qreal top = contentOffset().y();
  const qreal bottom = viewport()->height();
  for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
    if (top >= bottom) return false;
    if (!block.next().isValid()) return true;
    // Laid out only as far as the view shows, as drawing it would.
    top += blockBoundingRect(block).height();
  }
  return true;
}

void WholeTextView::appendNextPiece() {
  if (nextBlock_ < blocks_.size()) {
    putNextPiece();
  } else if (closing_.isValid() && closingHeight_ < viewport()->height()) {
    // The last blocks are laid out one a turn, from the end up, as far as
    // the view is high: sizing the scroll range by them, once the view no
    // longer centres, then lays out nothing.
    closingHeight_ += blockBoundingRect(closing_).height();
    closing_ = closing_.previous();
  } else {
    setCenterOnScroll(false);
    loaded_ = true;
    thumbFollowsView();
    emit loaded();
    return;
  }
  // The next step on a later turn: the window answers in between.
  nextPiece_ = ui::after(this, 0, [this] { appendNextPiece(); });
}

void WholeTextView::putNextPiece() {
  // Each block goes in followed by a block separator, so the document's
  // last block is an empty one: the cursor that puts a piece in ends there
  // and lays out nothing but that. While the end shows, one block a turn:
  // the turn then lays out no more than that block.
  const bool endShows = endIsInView();
  const qsizetype limit = endShows ? 1 : kPieceCharacters;
  // The room of the last piece is used again, and made for a whole piece at
  // once: joining the blocks moves each only once, and a turn takes no fresh
  // memory from the system.
  QString& piece = piece_;
  piece.resize(0);
  if (!endShows) piece.reserve(limit);
  while (nextBlock_ < blocks_.size()) {
    const WholeTextBlock& block = blocks_[nextBlock_];
    const qsizetype length = block.end - block.start + 1;
    if (!piece.isEmpty() && piece.size() + length > limit) break;
    piece += shownBlockText(QStringView(text_).mid(block.start, block.end - block.start));
    piece += QChar('\n');
    ++nextBlock_;
  }
  const bool first = document()->isEmpty();
  QTextCursor end(document());
  end.movePosition(QTextCursor::End);
  // Put in below what shows, the piece draws nothing.
  static_cast<GlyphKeepingLayout*>(layout_)->setQuiet(!endShows);
  end.insertText(piece);
  static_cast<GlyphKeepingLayout*>(layout_)->setQuiet(false);
  if (first && !textCursor().hasSelection()) {
    // The view's own caret, at the start of the empty document, stays there.
    QTextCursor start = textCursor();
    start.setPosition(0);
    setTextCursor(start);
  }
  if (nextBlock_ < blocks_.size()) {
    if (thumbWaitsFor_) scrollToTextOffset(*thumbWaitsFor_);
    return;
  }
  piece_ = QString();
  // All in: the empty block goes (laying out the last block, no more).
  end.deletePreviousChar();
  closing_ = document()->lastBlock();
  closingHeight_ = 0;
  if (thumbWaitsFor_) scrollToTextOffset(*thumbWaitsFor_);
}

qsizetype WholeTextView::textOffsetAt(int position) const {
  const QTextBlock block = document()->findBlock(position);
  const int number = block.blockNumber();
  if (number < 0) return 0;
  const auto index = static_cast<std::size_t>(number);
  // The empty block after the pieces in so far stands at the next block.
  if (index >= nextBlock_) return index < blocks_.size() ? blocks_[index].start : text_.size();
  return textOffsetIn(text_, blocks_[index], position - block.position());
}

QString WholeTextView::textBetween(int from, int to) const {
  if (from > to) std::swap(from, to);
  const qsizetype start = textOffsetAt(from);
  // A selection to the end of a view still filling grows with it: it takes
  // the text to its end.
  const bool toEnd = !loaded_ && to >= document()->characterCount() - 1;
  const qsizetype end = toEnd ? text_.size() : textOffsetAt(to);
  return text_.mid(start, std::max<qsizetype>(0, end - start));
}

void WholeTextView::scrollToTextOffset(qsizetype offset) {
  if (blocks_.empty() || nextBlock_ == 0) return;
  offset = std::clamp<qsizetype>(offset, 0, text_.size());
  // The block holding the place; a line end between two blocks is the next one's start.
  auto after = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
                                [](qsizetype at, const WholeTextBlock& block) { return at < block.start; });
  std::size_t index = after == blocks_.begin() ? 0 : static_cast<std::size_t>(after - blocks_.begin()) - 1;
  if (offset > blocks_[index].end && index + 1 < blocks_.size()) offset = blocks_[++index].start;
  QScrollBar* own = verticalScrollBar();
  scrollingToThumb_ = true;
  if (index >= nextBlock_) {
    // Not in yet: the view shows the end of what is, and goes there once it is in.
    thumbWaitsFor_ = offset;
    own->setValue(own->maximum());
    scrollingToThumb_ = false;
    return;
  }
  thumbWaitsFor_.reset();
  const QTextBlock block = document()->findBlockByNumber(static_cast<int>(index));
  // Laid out (that block alone), its lines are known; the view's own range counts them.
  const int linesBefore = block.lineCount();
  layout_->blockBoundingRect(block);
  if (block.lineCount() != linesBefore) emit layout_->documentSizeChanged(layout_->documentSize());
  int line = 0;
  if (const QTextLayout* lines = block.layout(); lines && lines->lineCount() > 0) {
    const QTextLine holding = lines->lineForTextPosition(static_cast<int>(shownOffsetIn(text_, blocks_[index], offset)));
    line = holding.isValid() ? holding.lineNumber() : lines->lineCount() - 1;
  }
  own->setValue(block.firstLineNumber() + line);
  scrollingToThumb_ = false;
}

qsizetype WholeTextView::topTextOffset() const {
  const QTextBlock block = firstVisibleBlock();
  if (!block.isValid()) return 0;
  int position = block.position();
  const int line = verticalScrollBar()->value() - block.firstLineNumber();
  if (const QTextLayout* lines = block.layout(); lines && line > 0 && line < lines->lineCount())
    position += lines->lineAt(line).textStart();
  return textOffsetAt(position);
}

void WholeTextView::thumbFollowsView() {
  // Held, or just moved by the person: the view follows the thumb, not the other way.
  if (thumbBar_->isSliderDown() || scrollingToThumb_) return;
  const QSignalBlocker quiet(thumbBar_);
  const QScrollBar* own = verticalScrollBar();
  // Filled and scrolled to its end, the thumb is at the foot.
  const bool atEnd = loaded_ && own->maximum() > 0 && own->value() >= own->maximum();
  thumbBar_->setValue(atEnd ? thumbBar_->maximum() : static_cast<int>(topTextOffset()));
}

void WholeTextView::placeThumbBar() {
  const QFontMetricsF metrics(font());
  const int perLine = std::max(1, static_cast<int>(viewport()->width() / std::max(1.0, metrics.averageCharWidth())));
  const int lines = std::max(1, static_cast<int>(viewport()->height() / std::max(1.0, metrics.lineSpacing())));
  {
    const QSignalBlocker quiet(thumbBar_);
    thumbBar_->setRange(0, static_cast<int>(std::min<qsizetype>(text_.size(), INT_MAX)));
    thumbBar_->setSingleStep(perLine);
    thumbBar_->setPageStep(perLine * lines);
  }
  // Shown once the text is longer than the view, and kept for it (showing it
  // narrows the text, which must not take it away again).
  const bool shown = thumbShown_ || document()->lineCount() > lines;
  const int width = shown ? thumbBar_->sizeHint().width() : 0;
  if (shown != thumbShown_ || viewportMargins().right() != width) {
    thumbShown_ = shown;
    setViewportMargins(0, 0, width, 0);
  }
  const QRect area = viewport()->geometry();
  thumbBar_->setGeometry(area.right() + 1, area.top(), width, area.height());
  thumbBar_->setVisible(shown);
  thumbFollowsView();
}

void WholeTextView::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  placeThumbBar();
}

QMimeData* WholeTextView::createMimeDataFromSelection() const {
  auto* data = new QMimeData;
  const QTextCursor cursor = textCursor();
  if (cursor.hasSelection()) data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
  return data;
}

}  // namespace screens
