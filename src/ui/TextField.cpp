#include "ui/TextField.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>
#include <algorithm>

#include "ui/Fonts.h"

namespace ui {

namespace {

QPointer<TextField> gEditing;

// The line edit, telling an on-screen keyboard what its return key says.
class LineEdit : public QLineEdit {
 public:
  explicit LineEdit(QWidget* parent) : QLineEdit(parent) {}
  Qt::EnterKeyType enterKey = Qt::EnterKeyDefault;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override {
    if (query == Qt::ImEnterKeyType) return enterKey;
    return QLineEdit::inputMethodQuery(query);
  }
};

struct Edit {
  int location;
  int length;
  QString replacement;
};

// The edit that turned `before` into `now`, in UTF-16 units. An edit ends
// where the cursor stands after it, so the text after the cursor is the part
// left alone (this tells typing "a" into "aa" at the front from typing it at
// the end); the common prefix and suffix decide when that does not hold.
Edit editBetween(const QString& before, const QString& now, int cursor) {
  const qsizetype at = std::clamp<qsizetype>(cursor, 0, now.size());
  const qsizetype tail = now.size() - at;
  qsizetype prefix = 0;
  if (tail <= before.size() && QStringView(before).endsWith(QStringView(now).right(tail))) {
    const qsizetype maxPrefix = std::min<qsizetype>(at, before.size() - tail);
    while (prefix < maxPrefix && before[prefix] == now[prefix]) ++prefix;
    return {static_cast<int>(prefix), static_cast<int>(before.size() - tail - prefix), now.mid(prefix, at - prefix)};
  }
  while (prefix < before.size() && prefix < now.size() && before[prefix] == now[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < before.size() - prefix && suffix < now.size() - prefix &&
         before[before.size() - 1 - suffix] == now[now.size() - 1 - suffix]) {
    ++suffix;
  }
  return {static_cast<int>(prefix), static_cast<int>(before.size() - prefix - suffix),
          now.mid(prefix, now.size() - prefix - suffix)};
}

Qt::EnterKeyType enterKeyFor(ReturnKeyType type) {
  switch (type) {
    case ReturnKeyType::Go:
      return Qt::EnterKeyGo;
    case ReturnKeyType::Next:
      return Qt::EnterKeyNext;
    case ReturnKeyType::Done:
      return Qt::EnterKeyDone;
    case ReturnKeyType::Default:
      break;
  }
  return Qt::EnterKeyDefault;
}

}  // namespace

// The line edit consults its validator before an edit of the person's lands
// and undoes a refused one itself, so a refused edit is never seen: no text
// change, no signal, the cursor and undo history untouched.
class TextField::Veto : public QValidator {
 public:
  Veto(TextField* field, QObject* parent) : QValidator(parent), field_(field) {}
  State validate(QString& input, int& pos) const override {
    return field_->allowsEdit(input, pos) ? Acceptable : Invalid;
  }

 private:
  TextField* field_;
};

TextField::TextField(QWidget* parent) : View(parent) {
  setUserInteractionEnabled(true);
  edit_ = new LineEdit(this);
  edit_->setFrame(false);
  edit_->setFont(systemFont(15));
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  edit_->setStyleSheet("QLineEdit { background: transparent; color: #191919; }");
  edit_->setValidator(new Veto(this, edit_));
  edit_->installEventFilter(this);
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& t) { onLineEditChanged(t); });
  connect(edit_, &QLineEdit::returnPressed, this, [this] { pressReturn(); });
}

TextField::TextField(const QRect& frame, QWidget* parent) : TextField(parent) { setFrame(frame); }

TextField::~TextField() {
  // Focus changes while the widgets go are no one's business.
  edit_->removeEventFilter(this);
  edit_->setValidator(nullptr);
  delegate_ = nullptr;
  if (gEditing == this) gEditing = nullptr;
}

// While the delegate is asked about an edit, the text is still the one
// before it, though the line edit already holds the edit.
QString TextField::text() const { return asking_ ? accepted_ : edit_->text(); }

void TextField::setText(const QString& text) {
  settingText_ = true;
  edit_->setText(text);
  settingText_ = false;
  accepted_ = edit_->text();
}

QString TextField::placeholder() const { return edit_->placeholderText(); }

void TextField::setPlaceholder(const QString& placeholder) {
  edit_->setPlaceholderText(placeholder);
  if (accessibilityLabel_.isEmpty()) edit_->setAccessibleName(placeholder);
}

void TextField::setAccessibilityLabel(const QString& label) {
  accessibilityLabel_ = label;
  edit_->setAccessibleName(label.isEmpty() ? edit_->placeholderText() : label);
}

QString TextField::accessibilityLabel() const { return edit_->accessibleName(); }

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

void TextField::setClearButtonShown(bool shown) {
  setClearButtonMode(shown ? ClearButtonMode::Always : ClearButtonMode::Never);
}

void TextField::setClearButtonMode(ClearButtonMode mode) {
  clearButtonMode_ = mode;
  updateClearButton();
}

void TextField::updateClearButton() {
  const bool shown = clearButtonMode_ == ClearButtonMode::Always ||
                     (clearButtonMode_ == ClearButtonMode::WhileEditing && editing_) ||
                     (clearButtonMode_ == ClearButtonMode::UnlessEditing && !editing_);
  if (edit_->isClearButtonEnabled() != shown) edit_->setClearButtonEnabled(shown);
}
void TextField::setMaxLength(int length) { edit_->setMaxLength(length); }
void TextField::setEnabled(bool enabled) { edit_->setEnabled(enabled); }

void TextField::setReturnKeyType(ReturnKeyType type) {
  returnKeyType_ = type;
  static_cast<LineEdit*>(edit_)->enterKey = enterKeyFor(type);
}

void TextField::layoutSubviews() {
  const int pad = border_ == BorderStyle::None ? 0 : 6;
  edit_->setGeometry(rect().adjusted(pad, 0, -pad, 0));
}

TextField* TextField::editingField() { return gEditing; }

void TextField::beganEditing() {
  editing_ = true;
  gEditing = this;
  updateClearButton();
  QPointer<TextField> self(this);
  if (delegate_) delegate_->textFieldDidBeginEditing(*this);
  if (self) emit editingDidBegin();
}

void TextField::finishedEditing() {
  editing_ = false;
  if (gEditing == this) gEditing = nullptr;
  updateClearButton();
  QPointer<TextField> self(this);
  if (delegate_) delegate_->textFieldDidEndEditing(*this);
  if (self) emit editingDidEnd();
}

bool TextField::endEditing(bool dropFocus) {
  if (!editing_) return true;
  if (delegate_ && !delegate_->textFieldShouldEndEditing(*this)) return false;
  QPointer<TextField> self(this);
  // The focus leaving ends the editing (see eventFilter), so the field's
  // own calls come before the keyboard's, as when the person clicks away.
  if (dropFocus && edit_->hasFocus()) edit_->clearFocus();
  if (self && editing_) finishedEditing();
  return true;
}

bool TextField::becomeFirstResponder() {
  if (editing_) return true;
  if (delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) return false;
  // The field edited before ends first and keeps the focus until this one
  // takes it, so the keyboard stays up across the change.
  QPointer<TextField> self(this);
  if (TextField* before = gEditing; before && before != this && !before->endEditing(false)) return false;
  if (!self) return false;
  // The focus arriving begins the editing without asking again; a window
  // that is not active sends no focus event, so begin here then.
  admitted_ = true;
  edit_->setFocus(Qt::OtherFocusReason);
  if (!self) return false;
  admitted_ = false;
  if (!editing_) beganEditing();
  return true;
}

void TextField::resignFirstResponder() { endEditing(true); }

bool TextField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && event->type() == QEvent::FocusIn && !editing_) {
    if (!admitted_ && delegate_ && !delegate_->textFieldShouldBeginEditing(*this)) {
      edit_->clearFocus();
      return true;
    }
    beganEditing();
  } else if (watched == edit_ && event->type() == QEvent::FocusOut && editing_) {
    // The focus went elsewhere (a click, another window): editing is over.
    finishedEditing();
  }
  return false;
}

bool TextField::allowsEdit(const QString& now, int cursor) {
  if (settingText_ || !delegate_ || now == accepted_) return true;
  const Edit edit = editBetween(accepted_, now, cursor);
  asking_ = true;
  const bool allowed = delegate_->shouldChangeCharactersInRange(*this, edit.location, edit.length, edit.replacement);
  asking_ = false;
  if (!allowed) return false;
  approved_ = now;
  return true;
}

void TextField::onLineEditChanged(const QString& now) {
  if (settingText_) {
    if (now != accepted_) {
      accepted_ = now;
      emit textChanged(now);
    }
    return;
  }
  if (delegate_ && now != accepted_ && now != approved_) {
    // A refused change the line edit kept all the same (its undo and redo
    // do not take a refusal back): the text goes back to what it was.
    settingText_ = true;
    edit_->setText(accepted_);
    settingText_ = false;
    return;
  }
  accepted_ = now;
  emit textChanged(now);
}

void TextField::typeText(const QString& text) {
  edit_->end(false);
  edit_->insert(text);
}

void TextField::pressReturn() {
  QPointer<TextField> self(this);
  if (delegate_) delegate_->textFieldShouldReturn(*this);
  if (self) emit returnPressed();
}

}  // namespace ui
