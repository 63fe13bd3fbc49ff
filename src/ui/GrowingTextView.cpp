#include "ui/GrowingTextView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "ui/Fonts.h"

namespace ui {

GrowingTextView::GrowingTextView(const QRect& frame, QWidget* parent)
    : View(frame, parent), textView_(new TextArea(this)), font_(systemFont(15)), oneLineHeight_(frame.height()) {
  setUserInteractionEnabled(true);
  textView_->setDelegate(this);
  textView_->setFont(font_);
  textView_->editor()->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  textView_->editor()->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  textView_->editor()->installEventFilter(this);
  connect(textView_->editor(), &QPlainTextEdit::cursorPositionChanged, this, [this] {
    if (delegate_) delegate_->growingTextViewDidChangeSelection(*this);
  });
  layoutSubviews();
}

GrowingTextView::~GrowingTextView() {
  textView_->editor()->removeEventFilter(this);
  delegate_ = nullptr;
}

void GrowingTextView::setText(const QString& text) {
  textView_->setText(text);
  textAreaDidChange(*textView_);
}

void GrowingTextView::setFont(const QFont& font) {
  font_ = font;
  textView_->setFont(font);
  layoutSubviews();
  refreshHeight();
}

void GrowingTextView::setContentInset(const EdgeInsets& inset) {
  inset_ = inset;
  layoutSubviews();
}

void GrowingTextView::setMinNumberOfLines(int lines) {
  minLines_ = std::max(1, lines);
  maxLines_ = std::max(maxLines_, minLines_);
  refreshHeight();
}

void GrowingTextView::setMaxNumberOfLines(int lines) {
  maxLines_ = std::max(lines, minLines_);
  refreshHeight();
}

void GrowingTextView::setHeightForLines(std::function<double(int)> heightForLines) {
  heightForLines_ = std::move(heightForLines);
  layoutSubviews();
  refreshHeight();
}

double GrowingTextView::heightForLines(int lines) const {
  if (heightForLines_) return heightForLines_(lines);
  return oneLineHeight_ + (lines - 1) * QFontMetricsF(font_).lineSpacing();
}

void GrowingTextView::layoutSubviews() {
  textView_->setFrame(makeRect(inset_.left, inset_.top, width() - inset_.left - inset_.right,
                               height() - inset_.top - inset_.bottom));
  // One line sits in the middle of the one-line height.
  const double margin = (heightForLines(1) - inset_.top - inset_.bottom - QFontMetricsF(font_).lineSpacing()) / 2;
  textView_->editor()->document()->setDocumentMargin(std::max(2.0, std::floor(margin)));
}

// The editor's own layout is read, block by block from the top, only as far
// as the view can grow: nothing is laid out a second time, and a block the
// editor has not laid out yet (it does so as blocks come into view) is laid
// out by the editor's layout, which keeps it for its drawing.
int GrowingTextView::numberOfLines() const {
  QTextDocument* document = textView_->editor()->document();
  auto* layout = qobject_cast<QPlainTextDocumentLayout*>(document->documentLayout());
  int lines = 0;
  for (QTextBlock block = document->begin(); block.isValid() && lines < maxLines_; block = block.next()) {
    if (layout) layout->ensureBlockLayout(block);
    lines += std::max(1, block.layout()->lineCount());
  }
  return std::clamp(lines, 1, maxLines_);
}

void GrowingTextView::refreshHeight() {
  const double height = heightForLines(std::clamp(numberOfLines(), minLines_, maxLines_));
  if (static_cast<int>(std::lround(height)) == this->height()) return;
  if (delegate_) delegate_->growingTextViewWillChangeHeight(*this, height);
  setFrame(makeRect(x(), y(), width(), height));
  // The editor keeps the caret in view as it edits; a new height may take
  // it out. (Placing the caret shapes its line again: only when needed.)
  textView_->editor()->ensureCursorVisible();
}

int GrowingTextView::selectedLocation() const { return textView_->editor()->textCursor().selectionStart(); }

int GrowingTextView::selectedLength() const {
  const QTextCursor cursor = textView_->editor()->textCursor();
  return cursor.selectionEnd() - cursor.selectionStart();
}

void GrowingTextView::setSelectedRange(int location, int length) {
  QTextCursor cursor = textView_->editor()->textCursor();
  const int size = static_cast<int>(text().size());
  cursor.setPosition(std::clamp(location, 0, size));
  cursor.setPosition(std::clamp(location + length, 0, size), QTextCursor::KeepAnchor);
  textView_->editor()->setTextCursor(cursor);
}

void GrowingTextView::scrollRangeToVisible(int location, int length) {
  setSelectedRange(location + length, 0);
  textView_->editor()->ensureCursorVisible();
}

void GrowingTextView::typeText(const QString& text) { textView_->editor()->insertPlainText(text); }

void GrowingTextView::pressReturn() {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
  QCoreApplication::sendEvent(textView_->editor(), &press);
}

bool GrowingTextView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != textView_->editor()) return false;
  if (event->type() == QEvent::Resize) {
    // A new width wraps the lines anew once the editor has handled it.
    const auto* resize = static_cast<QResizeEvent*>(event);
    if (resize->size().width() != resize->oldSize().width())
      QMetaObject::invokeMethod(this, [this] { refreshHeight(); }, Qt::QueuedConnection);
    return false;
  }
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Shift+Return breaks the line (a plain line feed, as typed text goes):
  // the desktop's stand-in for a phone keyboard that had no such key.
  if (key->modifiers() & Qt::ShiftModifier) {
    textView_->insertText(QStringLiteral("\n"));
    return true;
  }
  // The delegate may send and empty the text here; a yes keeps the line break out.
  return delegate_ && delegate_->growingTextViewShouldReturn(*this);
}

void GrowingTextView::textAreaDidBeginEditing(TextArea&) {
  if (delegate_) delegate_->growingTextViewDidBeginEditing(*this);
}

void GrowingTextView::textAreaDidEndEditing(TextArea&) {
  if (delegate_) delegate_->growingTextViewDidEndEditing(*this);
}

bool GrowingTextView::shouldChangeTextInRange(TextArea&, int location, int length, const QString& replacement) {
  return !delegate_ || delegate_->growingTextViewShouldChangeTextInRange(*this, location, length, replacement);
}

void GrowingTextView::textAreaDidChange(TextArea&) {
  refreshHeight();
  if (delegate_) delegate_->growingTextViewDidChange(*this);
}

}  // namespace ui
