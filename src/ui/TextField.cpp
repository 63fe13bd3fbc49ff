#include "ui/TextField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "ui/Fonts.h"

namespace ui {

TextField::TextField(QWidget* parent) : View(parent) {
  setUserInteractionEnabled(true);
  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  edit_->setFont(systemFont(15));
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  edit_->setStyleSheet("QLineEdit { background: transparent; color: #191919; }");
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& t) { onEdited(t); });
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) {
    if (!reverting_) emit textChanged(t);
  });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { pressReturn(); });
}

TextField::TextField(const QRect& frame, QWidget* parent) : TextField(parent) { setFrame(frame); }

TextField::~TextField() {
  // Focus changes while the widgets go are no one's business.
  edit_->removeEventFilter(this);
  delegate_ = nullptr;
}

QString TextField::text() const { return edit_->text(); }

void TextField::setText(const QString& text) {
  accepted_ = text;
  edit_->setText(text);
}

QString TextField::placeholder() const { return edit_->placeholderText(); }
void TextField::setPlaceholder(const QString& placeholder) { edit_->setPlaceholderText(placeholder); }
void TextField::setFont(const QFont& font) { edit_->setFont(font); }

void TextField::setTextColor(const QColor& color) {
  edit_->setStyleSheet(QString("QLineEdit { background: transparent; color: %1; }").arg(color.name()));
}

void TextField::setTextAlignment(Qt::Alignment alignment) { edit_->setAlignment(alignment | Qt::AlignVCenter); }

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  edit_->setEchoMode(secure ? QLineEdit::Password : QLineEdit::Normal);
}

void TextField::setBorderStyle(BorderStyle style) {
  border_ = style;
  switch (style) {
    case BorderStyle::None:
      setBorder(0, Qt::transparent);
      break;
    case BorderStyle::Line:
      setBorder(1, QColor(190, 190, 190));
      setBackgroundColor(Qt::white);
      break;
    case BorderStyle::Bezel:
    case BorderStyle::RoundedRect:
      setBorder(1, QColor(204, 204, 204));
      setCornerRadius(5);
      setBackgroundColor(Qt::white);
      break;
  }
  layoutSubviews();
}

void TextField::setClearButtonShown(bool shown) { edit_->setClearButtonEnabled(shown); }
void TextField::setMaxLength(int length) { edit_->setMaxLength(length); }
void TextField::setEnabled(bool enabled) { edit_->setEnabled(enabled); }

void TextField::layoutSubviews() {
  const int pad = border_ == BorderStyle::None ? 0 : 6;
  edit_->setGeometry(rect().adjusted(pad, 0, -pad, 0));
}

bool TextField::becomeFirstResponder() {
  if (editing_) return true;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
  // Editing from here on: the focus event that follows asks nothing more.
  editing_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  emit editingDidBegin();
  return true;
}

void TextField::resignFirstResponder() {
  if (!editing_) return;
  if (delegate_ && !delegate_->textFieldShouldEndEditing(*this)) return;
  editing_ = false;
  edit_->clearFocus();
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  emit editingDidEnd();
}

bool TextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusIn && !editing_) {
    if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) {
      edit_->clearFocus();
      return true;
    }
    editing_ = true;
    if (delegate_) delegate_->textFieldDidBeginEditing(*this);
    emit editingDidBegin();
  } else if (watched == edit_ && event->type() == QEvent::FocusOut && editing_) {
    editing_ = false;
    if (delegate_) delegate_->textFieldDidEndEditing(*this);
    emit editingDidEnd();
  }
  return false;
}

void TextField::onEdited(const QString& now) {
  if (reverting_) return;
  // The edit as one replacement: what differs between the common prefix and
  // the common suffix of the old and the new text.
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
  if (delegate_ && !delegate_->shouldChangeCharactersInRange(*this, prefix, length, replacement)) {
    reverting_ = true;
    const int cursor = prefix;
    edit_->setText(before);
    edit_->setCursorPosition(cursor);
    reverting_ = false;
    return;
  }
  accepted_ = now;
}

void TextField::typeText(const QString& text) {
  const QString now = edit_->text() + text;
  edit_->setText(now);
  onEdited(now);
}

void TextField::pressReturn() {
  QPointer<TextField> self(this);
  if (delegate_) delegate_->textFieldShouldReturn(*this);
  if (self) emit returnPressed();
}

}  // namespace ui
