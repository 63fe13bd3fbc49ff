/*
 * Builds a centred alert box over a dimmed window, with an optional title, message and text field
 * above a row or a stack of buttons. The constructor and addButtonWithTitle feed titles_, and
 * rebuildButtons recreates every button from it and lays the box out again. show draws hairlines
 * from the buttons' current frames, so layout has to come before it. Escape and Return resolve to
 * buttons through escapeButtonIndex and defaultButtonIndex, and taps go through tapButtonAtIndex,
 * which reports the tap and then dismisses.
 */
#include "ui/AlertView.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "ui/Animations.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/DialogKeys.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr int kBoxWidth = 270;
constexpr int kButtonHeight = 44;
const QColor kButtonBlue(0, 122, 255);

std::vector<QPointer<AlertView>>& alerts() {
  static std::vector<QPointer<AlertView>> list;
  return list;
}
}  // namespace

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate,
                     const QString& cancelButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), message_(message), delegate_(delegate) {
  setUserInteractionEnabled(true);
  box_ = new View(this);
  box_->setBackgroundColor(QColor(248, 248, 248, 245));
  box_->setCornerRadius(8);
  box_->setUserInteractionEnabled(true);
  titleLabel_ = new Label(box_);
  titleLabel_->setFont(boldSystemFont(17));
  titleLabel_->setTextAlignment(Qt::AlignHCenter);
  titleLabel_->setNumberOfLines(0);
  titleLabel_->setText(title);
  messageLabel_ = new Label(box_);
  messageLabel_->setFont(systemFont(13));
  messageLabel_->setTextAlignment(Qt::AlignHCenter);
  messageLabel_->setNumberOfLines(0);
  messageLabel_->setText(message);
  if (!cancelButtonTitle.isEmpty()) {
    // For example, cancel "Cancel" with others {"OK"} puts Cancel at 0 and OK at 1.
    cancelIndex_ = 0;
    titles_ << cancelButtonTitle;
  }
  titles_ << otherButtonTitles;
  rebuildButtons();
  keys_ = new DialogKeys(
      this, [this] { pressEscape(); }, [this] { tapButtonAtIndex(defaultButtonIndex()); });
  if (auto* object = dynamic_cast<QObject*>(delegate)) setOwner(object);
}

void AlertView::setOwner(QObject* owner) {
  disconnect(ownerGone_);
  owner_ = owner;
  owned_ = owner != nullptr;
  if (owner) ownerGone_ = connect(owner, &QObject::destroyed, this, [this] { closeOverlay(); });
}

// Every button is recreated, so each closure keeps a matching index. With Cancel and OK present,
// adding "Later" returns 2.
int AlertView::addButtonWithTitle(const QString& title) {
  titles_ << title;
  rebuildButtons();
  return static_cast<int>(titles_.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < titles_.size() ? titles_[index] : QString();
}

int AlertView::firstOtherButtonIndex() const {
  // Without a cancel button, the first button, if there is one, counts as the first other button.
  const int first = cancelIndex_ == 0 ? 1 : 0;
  return first < titles_.size() ? first : -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  // Any earlier field is deleted first, so switching style never leaves two fields. Default leaves
  // none, and the layout is redone to fit.
  delete field_;
  field_ = nullptr;
  if (style != AlertViewStyle::Default) {
    field_ = new TextField(box_);
    field_->setSecureTextEntry(style == AlertViewStyle::SecureTextInput);
    field_->setBorderStyle(TextField::BorderStyle::Line);
  }
  layoutSubviews();
}

TextField* AlertView::textFieldAtIndex(int index) const { return index == 0 ? field_ : nullptr; }

int AlertView::defaultButtonIndex() const {
  // On an input alert without a valid safe index, Return takes the first other button, which is 1
  // for Cancel, OK. Otherwise Return presses the same button as Escape.
  if (field_ && !(safeIndex_ >= 0 && safeIndex_ < numberOfButtons())) {
    const int other = firstOtherButtonIndex();
    if (other >= 0) return other;
  }
  return escapeButtonIndex();
}

int AlertView::escapeButtonIndex() const {
  if (safeIndex_ >= 0 && safeIndex_ < numberOfButtons()) return safeIndex_;
  if (cancelIndex_ >= 0) return cancelIndex_;
  // Two or more buttons with no cancel button and no safe index give -1, which tapButtonAtIndex
  // ignores, so Escape does nothing.
  return numberOfButtons() == 1 ? 0 : -1;
}

Button* AlertView::buttonAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[index] : nullptr;
}

void AlertView::pressEscape() { tapButtonAtIndex(escapeButtonIndex()); }

void AlertView::rebuildButtons() {
  for (Button* b : buttons_) delete b;
  buttons_.clear();
  for (int i = 0; i < titles_.size(); ++i) {
    auto* b = new Button(ButtonType::Custom, box_);
    b->setTitle(titles_[i]);
    b->setTitleColor(kButtonBlue);
    b->setTitleColor(QColor(0, 122, 255, 110), ControlStateHighlighted);
    b->titleLabel()->setFont(i == cancelIndex_ ? boldSystemFont(17) : systemFont(17));
    b->setBackgroundColor(Qt::transparent);
    b->addTarget(TouchUpInside, [this, i](Control*) { tapButtonAtIndex(i); });
    buttons_.push_back(b);
  }
  layoutSubviews();
}

void AlertView::layoutSubviews() {
  // The box is 270 wide with 16-pixel side insets, so text wraps at 238. The vertical gaps are 20
  // at the top, 4 after the title, 10 before the 26-high field and 20 before the buttons.
  const int inner = kBoxWidth - 32;
  int y = 20;
  if (!title_.isEmpty()) {
    const int h = titleLabel_->sizeThatFits(QSize(inner, 0)).height();
    titleLabel_->setFrame(QRect(16, y, inner, h));
    y += h + 4;
  }
  if (!message_.isEmpty()) {
    const int h = messageLabel_->sizeThatFits(QSize(inner, 0)).height();
    messageLabel_->setFrame(QRect(16, y, inner, h));
    y += h;
  }
  titleLabel_->setVisible(!title_.isEmpty());
  messageLabel_->setVisible(!message_.isEmpty());
  if (field_) {
    y += 10;
    field_->setGeometry(16, y, inner, 26);
    y += 26;
  }
  y += 20;
  const int n = static_cast<int>(buttons_.size());
  // Two buttons split the 270 width into 135 and 135, and the right one takes any odd remainder.
  // With a cancel button, index 0 puts it on the left.
  if (n == 2) {
    // Two buttons sit side by side, the cancel button on the left.
    buttons_[0]->setFrame(QRect(0, y, kBoxWidth / 2, kButtonHeight));
    buttons_[1]->setFrame(QRect(kBoxWidth / 2, y, kBoxWidth - kBoxWidth / 2, kButtonHeight));
    y += kButtonHeight;
  } else {
    // Stacked, with the cancel button last.
    for (int i = 0; i < n; ++i) {
      if (i == cancelIndex_) continue;
      buttons_[i]->setFrame(QRect(0, y, kBoxWidth, kButtonHeight));
      y += kButtonHeight;
    }
    if (cancelIndex_ >= 0 && cancelIndex_ < n) {
      buttons_[cancelIndex_]->setFrame(QRect(0, y, kBoxWidth, kButtonHeight));
      y += kButtonHeight;
    }
  }
  // The box is centred in the alert and is as high as the content stacked inside it.
  box_->setFrame(QRect((width() - kBoxWidth) / 2, (height() - y) / 2, kBoxWidth, y));
  box_->update();
}

void AlertView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 100));
  // Hairlines between the buttons are drawn by the box's children below.
}

// Accepting the press stops it from reaching the widgets behind the dimmed area.
void AlertView::mousePressEvent(QMouseEvent* event) { event->accept(); }

void AlertView::show(QWidget* window) {
  QWidget* host = window ? window : Window::keyWindow();
  if (!host) return;
  ui::addSubview(host, this);
  setFrame(host->rect());
  raise();
  showing_ = true;
  alerts().emplace_back(this);
  // Hairlines: thin views above each button.
  for (Button* b : buttons_) {
    auto* line = new View(box_);
    line->setBackgroundColor(QColor(0, 0, 0, 40));
    line->setFrame(QRect(b->x(), b->y(), b->width(), 1));
    line->show();
    if (b->x() > 0) {
      auto* vertical = new View(box_);
      vertical->setBackgroundColor(QColor(0, 0, 0, 40));
      vertical->setFrame(QRect(b->x(), b->y(), 1, b->height()));
      vertical->show();
    }
  }
  setAlpha(1.0);
  // The text field of an input alert first, else the default button.
  keys_->start(field_ ? static_cast<QWidget*>(field_->lineEdit()) : buttonAtIndex(defaultButtonIndex()));
  announceAlert(this);
}

void AlertView::tapButtonAtIndex(int index) {
  // A gone owner closes the alert silently, before any index check.
  if (owned_ && !owner_) {
    closeOverlay();
    return;
  }
  if (!showing_ || index < 0 || index >= numberOfButtons()) return;
  // If a callback destroys the alert, self goes null and the remaining steps are skipped.
  QPointer<AlertView> self(this);
  if (delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
  if (self && onClicked) onClicked(*this, index);
  if (self) dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int index, bool) {
  // Clearing showing_ first makes a repeated dismissal, or a later closeOverlay, a no-op. The
  // delegate still hears of the dismissal after the alert is hidden.
  if (!showing_) return;
  showing_ = false;
  std::erase_if(alerts(), [this](const QPointer<AlertView>& a) { return !a || a == this; });
  keys_->stop();
  hide();
  if (delegate_) delegate_->alertViewDidDismissWithButtonIndex(*this, index);
  deleteLater();
}

void AlertView::closeOverlay() {
  // The callbacks are cleared even on an alert that was never shown.
  delegate_ = nullptr;
  onClicked = nullptr;
  if (!showing_) return;
  showing_ = false;
  std::erase_if(alerts(), [this](const QPointer<AlertView>& a) { return !a || a == this; });
  keys_->stop();
  hide();
  removeFromSuperview(this);
  deleteLater();
}

std::vector<AlertView*> AlertView::visibleAlerts() {
  std::vector<AlertView*> list;
  for (const auto& a : alerts()) {
    if (a && a->isShowing()) list.push_back(a);
  }
  return list;
}

}  // namespace ui
