#include "ui/SearchBar.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/TabStops.h"

namespace ui {

namespace {
constexpr int kSideMargin = 8;
constexpr int kFieldHeight = 28;
constexpr int kCancelWidth = 60;
constexpr int kMagnifier = 14;
constexpr int kMagnifierX = 6;

// A key that edits a field's text: a character typed, a deletion, a paste
// or a cut. Moving the cursor, Tab, Return and Escape edit nothing.
bool editsText(const QKeyEvent& key) {
  if (key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut)) return true;
  if (key.key() == Qt::Key_Backspace || key.key() == Qt::Key_Delete) return true;
  const Qt::KeyboardModifiers held = key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
  return held == Qt::NoModifier && !key.text().isEmpty() && key.text().at(0).isPrint();
}

// An event by which the person edits a field's text: a key that edits, or
// text composed by an input method (names typed in Chinese).
bool isEdit(const QEvent& event) {
  if (event.type() == QEvent::KeyPress) return editsText(static_cast<const QKeyEvent&>(event));
  if (event.type() == QEvent::InputMethod) {
    const auto& composed = static_cast<const QInputMethodEvent&>(event);
    return !composed.commitString().isEmpty() || !composed.preeditString().isEmpty();
  }
  return false;
}

}  // namespace

// The bar's field: a focus it waits on (see SearchBar::waitsForKeyOn)
// begins no editing; any other begins it as a text field does.
class SearchBar::Field : public TextField {
 public:
  explicit Field(SearchBar* bar) : TextField(bar), bar_(bar) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == lineEdit()) {
      if (event->type() == QEvent::FocusIn && !isEditing() &&
          bar_->waitsForKeyOn(static_cast<QFocusEvent*>(event)->reason())) {
        bar_->waitingForKey_ = true;
        return false;  // the line edit takes the focus, the editing waits
      }
      if (event->type() == QEvent::FocusOut) bar_->waitingForKey_ = false;
    }
    return TextField::eventFilter(watched, event);
  }

 private:
  SearchBar* bar_;
};

SearchBar::SearchBar(const QRect& frame, QWidget* parent) : View(frame, parent) {
  setObjectName("searchBar");
  setBackgroundColor(QColor(201, 201, 206));
  field_ = new Field(this);
  field_->setBackgroundColor(Qt::white);
  field_->setCornerRadius(5);
  field_->setFont(systemFont(14));
  field_->setClearButtonShown(true);
  field_->setDelegate(this);
  // A stop of the Tab order (a keyboard user searches too); reached by Tab
  // it waits for a key before the search begins.
  field_->lineEdit()->setFocusPolicy(Qt::StrongFocus);
  field_->lineEdit()->installEventFilter(this);
  magnifier_ = new ImageView(Image::named("search_magnifier"), field_);
  magnifier_->setContentMode(ContentMode::Center);
  // The text starts after the magnifier.
  field_->lineEdit()->setTextMargins(kMagnifierX + kMagnifier + 4, 0, 0, 0);
  connect(field_, &TextField::textChanged, this, [this](const QString& text) {
    if (delegate_) delegate_->searchBarTextDidChange(*this, text);
  });
  cancel_ = new Button(ButtonType::Custom, this);
  const QString cancel = QString::fromStdString(platform::localized("Cancel"));
  cancel_->setTitle(cancel);
  cancel_->setAccessibleName(cancel);
  cancel_->setTitleColor(QColor(0x2b, 0x8c, 0xe0));
  cancel_->titleLabel()->setFont(systemFont(15));
  cancel_->addTarget(TouchUpInside, [this](Control*) { cancelTapped(); });
  cancel_->hide();
  layoutSubviews();
}

QString SearchBar::text() const { return field_->text(); }

void SearchBar::setText(const QString& text) { field_->setText(text); }

QString SearchBar::placeholder() const { return field_->placeholder(); }

void SearchBar::setPlaceholder(const QString& placeholder) {
  field_->setPlaceholder(placeholder);
}

bool SearchBar::isEditing() const { return field_->isEditing(); }

bool SearchBar::becomeFirstResponder() { return field_->becomeFirstResponder(); }

void SearchBar::resignFirstResponder() { field_->resignFirstResponder(); }

void SearchBar::layoutSubviews() {
  const int cancelSpace = cancel_->isHidden() ? 0 : kCancelWidth;
  const int y = (height() - kFieldHeight) / 2;
  field_->setFrame(QRect(kSideMargin, y, width() - 2 * kSideMargin - cancelSpace, kFieldHeight));
  magnifier_->setFrame(QRect(kMagnifierX, (kFieldHeight - kMagnifier) / 2, kMagnifier, kMagnifier));
  magnifier_->raise();
  cancel_->setFrame(QRect(width() - kCancelWidth, 0, kCancelWidth, height()));
}

bool SearchBar::textFieldShouldBeginEditing(TextField&) {
  return !delegate_ || delegate_->searchBarShouldBeginEditing(*this);
}

void SearchBar::textFieldDidBeginEditing(TextField&) {
  searching_ = true;
  cancel_->show();
  layoutSubviews();
  if (delegate_) delegate_->searchBarTextDidBeginEditing(*this);
}

// Cancel stays: a press on it takes the focus from the field before its
// click lands, and a hidden Cancel would never get the click.
void SearchBar::textFieldDidEndEditing(TextField&) {
  if (delegate_) delegate_->searchBarTextDidEndEditing(*this);
}

bool SearchBar::textFieldShouldReturn(TextField&) {
  if (delegate_) delegate_->searchBarSearchButtonClicked(*this);
  return true;
}

void SearchBar::cancelTapped() {
  QPointer<SearchBar> self(this);
  if (delegate_) delegate_->searchBarCancelButtonClicked(*this);
  if (!self) return;
  field_->setText(QString());
  if (!self) return;
  field_->resignFirstResponder();
  if (!self) return;
  searching_ = false;
  cancel_->hide();
  layoutSubviews();
}

void SearchBar::cancelSearch() {
  if (searching_) cancelTapped();
}

bool SearchBar::waitsForKeyOn(Qt::FocusReason reason) const {
  // A search on goes on as before when the focus comes back to it.
  if (searching_) return false;
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ActiveWindowFocusReason;
}

bool SearchBar::beginOnFirstEdit(QEvent* event) {
  waitingForKey_ = false;
  QPointer<SearchBar> self(this);
  QPointer<QLineEdit> edit(field_->lineEdit());
  if (field_->becomeFirstResponder()) return false;  // the key or the click goes on into the field
  if (!self) return true;
  if (edit && edit->hasFocus()) {
    // Refused, and nothing else took the focus: the field waits on.
    waitingForKey_ = true;
    return true;
  }
  // The delegate searches in a field of its own (an overlay it opened): the
  // text typed goes there, as it would have come here.
  QWidget* now = QApplication::focusWidget();
  if (!now || !isTextEntry(now)) return true;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
    QCoreApplication::sendEvent(now, &again);
  } else if (event->type() == QEvent::InputMethod) {
    const auto* composed = static_cast<QInputMethodEvent*>(event);
    QInputMethodEvent again(composed->preeditString(), composed->attributes());
    again.setCommitString(composed->commitString(), composed->replacementStart(), composed->replacementLength());
    QCoreApplication::sendEvent(now, &again);
  }
  return true;
}

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit() && waitingForKey_ && (isEdit(*event) || event->type() == QEvent::MouseButtonPress)) {
    if (beginOnFirstEdit(event)) {
      event->accept();
      return true;
    }
    return false;
  }
  if (watched == field_->lineEdit() && event->type() == QEvent::KeyPress && searching_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    cancelTapped();
    return true;
  }
  return View::eventFilter(watched, event);
}

}  // namespace ui
