#include "ui/SearchBar.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"

namespace ui {

namespace {
constexpr int kSideMargin = 8;
constexpr int kFieldHeight = 28;
constexpr int kCancelWidth = 60;
constexpr int kMagnifier = 14;
constexpr int kMagnifierX = 6;
}  // namespace

SearchBar::SearchBar(const QRect& frame, QWidget* parent) : View(frame, parent) {
  setObjectName("searchBar");
  setBackgroundColor(QColor(201, 201, 206));
  field_ = new TextField(this);
  field_->setBackgroundColor(Qt::white);
  field_->setCornerRadius(5);
  field_->setFont(systemFont(14));
  field_->setClearButtonShown(true);
  field_->setDelegate(this);
  // Only a click starts a search: the window's first focus must not.
  field_->lineEdit()->setFocusPolicy(Qt::ClickFocus);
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

bool SearchBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == field_->lineEdit() && event->type() == QEvent::KeyPress && searching_ &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    event->accept();
    cancelTapped();
    return true;
  }
  return View::eventFilter(watched, event);
}

}  // namespace ui
