#include "ui/TextArea.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <utility>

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
  // The document reports each change's range before the editor says the
  // text changed; the two are handled together.
  connect(edit_->document(), &QTextDocument::contentsChange, this,
          [this](int position, int removed, int added) { noteChange(position, removed, added); });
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

bool TextArea::isEmpty() const { return edit_->document()->isEmpty(); }

void TextArea::setText(const QString& text) {
  reverting_ = true;
  edit_->setPlainText(text);
  // As the editor holds it (a no-break space reads as a space).
  accepted_ = edit_->toPlainText();
  change_ = {};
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

void TextArea::noteChange(int position, int removed, int added) {
  if (reverting_) return;
  if (change_.position >= 0) {
    change_.several = true;
    return;
  }
  change_ = {position, removed, added, false};
}

// Read unit by unit: a cursor placed in the text would shape the line it
// lands on, which a key must not pay for.
QString TextArea::plainTextBetween(int from, int to) const {
  const QTextDocument* document = edit_->document();
  QString text;
  text.reserve(std::max(0, to - from));
  for (int at = from; at < to; ++at) {
    const QChar c = document->characterAt(at);
    const char16_t u = c.unicode();
    // As QTextDocument::toPlainText writes its separators and no-break spaces.
    if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator || u == 0xfdd0 || u == 0xfdd1)
      text += u'\n';
    else if (u == QChar::Nbsp)
      text += u' ';
    else
      text += c;
  }
  return text;
}

void TextArea::diffWholeTexts(int& location, int& length, QString& replacement) const {
  const QString now = edit_->toPlainText();
  const QString& before = accepted_;
  int prefix = 0;
  while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix]) ++prefix;
  int suffix = 0;
  while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
         before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  location = prefix;
  length = static_cast<int>(before.size()) - prefix - suffix;
  replacement = now.mid(prefix, now.size() - prefix - suffix);
}

void TextArea::onChanged() {
  const Change change = std::exchange(change_, Change{});
  if (reverting_) return;
  QTextDocument* document = edit_->document();
  const int oldLength = static_cast<int>(accepted_.size());
  const int newLength = document->characterCount() - 1;
  // The document may report more than changed (its closing block
  // separator, a whole block): the range is cut to both texts and its
  // common ends come off, so only the edit itself is read.
  int position = std::clamp(change.position, 0, std::min(oldLength, newLength));
  int removed = std::clamp(change.removed, 0, oldLength - position);
  int added = std::clamp(change.added, 0, newLength - position);
  int location = 0, length = 0;
  QString replacement;
  QString gone;
  const bool reported = change.position >= 0 && !change.several && oldLength - removed + added == newLength;
  if (reported) {
    replacement = plainTextBetween(position, position + added);
    const QStringView old = QStringView(accepted_).mid(position, removed);
    int prefix = 0;
    while (prefix < old.size() && prefix < replacement.size() && old[prefix] == replacement[prefix]) ++prefix;
    int suffix = 0;
    while (suffix < old.size() - prefix && suffix < replacement.size() - prefix &&
           old[old.size() - 1 - suffix] == replacement[replacement.size() - 1 - suffix]) {
      ++suffix;
    }
    location = position + prefix;
    length = static_cast<int>(old.size()) - prefix - suffix;
    gone = old.mid(prefix, length).toString();
    replacement = replacement.mid(prefix, replacement.size() - prefix - suffix);
  } else {
    diffWholeTexts(location, length, replacement);
    gone = accepted_.mid(location, length);
  }
  if (delegate_ && !delegate_->shouldChangeTextInRange(*this, location, length, replacement)) {
    // Only the refused range goes back to what it held.
    reverting_ = true;
    QTextCursor cursor(document);
    cursor.setPosition(location);
    cursor.setPosition(location + static_cast<int>(replacement.size()), QTextCursor::KeepAnchor);
    cursor.insertText(gone);
    QTextCursor caret = edit_->textCursor();
    caret.setPosition(location);
    edit_->setTextCursor(caret);
    reverting_ = false;
    return;
  }
  accepted_.replace(location, length, replacement);
  if (delegate_) delegate_->textAreaDidChange(*this);
}

}  // namespace ui
