#include "ui/TextArea.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "ui/Fonts.h"

namespace ui {

TextArea::TextArea(QWidget* parent) : View(parent) {
  setUserInteractionEnabled(true);
  edit_ = new QPlainTextEdit(this);
  edit_->setFrameShape(QFrame::NoFrame);
  edit_->setFont(systemFont(15));
  edit_->setStyleSheet("QPlainTextEdit { background: transparent; color: #191919; }");
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Tab and Shift+Tab leave the text, as in a one-line field; a text here
  // never needs a tab character.
  edit_->setTabChangesFocus(true);
  edit_->installEventFilter(this);
  connect(edit_, &QPlainTextEdit::textChanged, this, [this] { onChanged(); });
}

TextArea::TextArea(const QRect& frame, QWidget* parent) : TextArea(parent) { setFrame(frame); }

TextArea::~TextArea() {
  // Focus changes while the widgets go are no one's business.
  edit_->removeEventFilter(this);
  delegate_ = nullptr;
}

void TextArea::setAccessibilityLabel(const QString& label) {
  setAccessibleName(label);
  edit_->setAccessibleName(label);
}

QString TextArea::text() const { return edit_->toPlainText(); }

void TextArea::setText(const QString& text) {
  reverting_ = true;
  accepted_ = text;
  edit_->setPlainText(text);
  reverting_ = false;
}

void TextArea::setFont(const QFont& font) { edit_->setFont(font); }

void TextArea::setTextColor(const QColor& color) {
  edit_->setStyleSheet(QString("QPlainTextEdit { background: transparent; color: %1; }").arg(color.name()));
}

void TextArea::setEditable(bool editable) { edit_->setReadOnly(!editable); }

void TextArea::layoutSubviews() { edit_->setGeometry(rect()); }

bool TextArea::becomeFirstResponder() {
  if (editing_) return true;
  if (delegate_ && !delegate_->textAreaShouldBeginEditing(*this)) return false;
  // Editing from here on: the focus event that follows asks nothing more.
  editing_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  if (delegate_) delegate_->textAreaDidBeginEditing(*this);
  return true;
}

void TextArea::resignFirstResponder() {
  if (!editing_) return;
  if (delegate_ && !delegate_->textAreaShouldEndEditing(*this)) return;
  editing_ = false;
  edit_->clearFocus();
  if (delegate_) delegate_->textAreaDidEndEditing(*this);
}

bool TextArea::eventFilter(QObject* watched, QEvent* event) {
  if (watched != edit_) return false;
  if (event->type() == QEvent::FocusIn && !editing_) {
    if (delegate_ && !delegate_->textAreaShouldBeginEditing(*this)) {
      edit_->clearFocus();
      return true;
    }
    editing_ = true;
    if (delegate_) delegate_->textAreaDidBeginEditing(*this);
  } else if (event->type() == QEvent::FocusOut && editing_) {
    editing_ = false;
    if (delegate_) delegate_->textAreaDidEndEditing(*this);
  }
  return false;
}

void TextArea::insertText(const QString& text) { edit_->insertPlainText(text); }

void TextArea::onChanged() {
  if (reverting_) return;
  const QString now = edit_->toPlainText();
  const QString& before = accepted_;
  int prefix = 0;
  while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
         before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  const int length = static_cast<int>(before.size()) - prefix - suffix;
  const QString replacement = now.mid(prefix, now.size() - prefix - suffix);
  if (delegate_ && !delegate_->shouldChangeTextInRange(*this, prefix, length, replacement)) {
    reverting_ = true;
    edit_->setPlainText(before);
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(std::min<int>(prefix, before.size()));
    edit_->setTextCursor(cursor);
    reverting_ = false;
    return;
  }
  accepted_ = now;
  if (delegate_) delegate_->textAreaDidChange(*this);
}

}  // namespace ui
