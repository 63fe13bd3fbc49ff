/*
 * Builds a list of choices anchored to the bottom of a dimmed window. The constructor orders the
 * titles and makes one button per title, split between a main panel and a cancel panel, and
 * layoutSubviews stacks both panels up from the bottom edge. showInView marks the sheet showing
 * and records it in a file-wide registry that visibleSheets reads. dismissWithClickedButtonIndex
 * and closeOverlay each clear showing_, drop that registry entry and delete the sheet later.
 */
#include "ui/ActionSheet.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include "ui/Animations.h"
#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/DialogKeys.h"
#include "ui/Fonts.h"
#include "ui/Label.h"
#include "ui/Window.h"

namespace ui {

namespace {
constexpr int kRow = 44;
constexpr int kMargin = 8;
const QColor kBlue(0, 122, 255);
const QColor kRed(255, 59, 48);

// The registry holds weak pointers, so a deleted sheet leaves a null entry instead of a dangling
// one, and each dismissal prunes those null entries.
std::vector<QPointer<ActionSheet>>& sheets() {
  static std::vector<QPointer<ActionSheet>> list;
  return list;
}
}  // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), delegate_(delegate) {
  setUserInteractionEnabled(true);
  // For example, destructive "Delete", others {"Share"} and cancel "Cancel" give titles_ Delete,
  // Share, Cancel, so destructiveIndex_ is 0 and cancelIndex_ is 2.
  if (!destructiveButtonTitle.isEmpty()) {
    destructiveIndex_ = 0;
    titles_ << destructiveButtonTitle;
  }
  titles_ << otherButtonTitles;
  if (!cancelButtonTitle.isEmpty()) {
    cancelIndex_ = titles_.size();
    titles_ << cancelButtonTitle;
  }
  panel_ = new View(this);
  panel_->setBackgroundColor(QColor(248, 248, 248, 245));
  panel_->setCornerRadius(6);
  panel_->setUserInteractionEnabled(true);
  cancelPanel_ = new View(this);
  cancelPanel_->setBackgroundColor(QColor(255, 255, 255, 250));
  cancelPanel_->setCornerRadius(6);
  cancelPanel_->setUserInteractionEnabled(true);
  cancelPanel_->setVisible(cancelIndex_ >= 0);
  if (!title.isEmpty()) {
    auto* label = new Label(panel_);
    label->setObjectName("sheetTitle");
    label->setText(title);
    label->setFont(systemFont(13));
    label->setTextColor(QColor(143, 143, 143));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setNumberOfLines(0);
  }
  // Each button captures its own index, so a tap reports the same index the titles use, and only
  // the cancel button goes into the cancel panel.
  for (int i = 0; i < titles_.size(); ++i) {
    auto* b = new Button(ButtonType::Custom, i == cancelIndex_ ? cancelPanel_ : panel_);
    b->setTitle(titles_[i]);
    b->setTitleColor(i == destructiveIndex_ ? kRed : kBlue);
    b->setBackgroundColor(Qt::transparent);
    b->titleLabel()->setFont(i == cancelIndex_ ? boldSystemFont(20) : systemFont(20));
    b->addTarget(TouchUpInside, [this, i](Control*) { tapButtonAtIndex(i); });
    buttons_.push_back(b);
  }
  // A choice changes something (a profile, a number copied): Return takes
  // none that the person has not moved to.
  keys_ = new DialogKeys(this, [this] { pressEscape(); }, nullptr);
  if (auto* object = dynamic_cast<QObject*>(delegate)) setOwner(object);
}

void ActionSheet::setOwner(QObject* owner) {
  // Dropping the old connection keeps an earlier owner's destruction from closing the sheet. After
  // the owner dies, owned_ stays true while owner_ goes null, and tapButtonAtIndex tests exactly
  // that pair.
  disconnect(ownerGone_);
  owner_ = owner;
  owned_ = owner != nullptr;
  if (owner) ownerGone_ = connect(owner, &QObject::destroyed, this, [this] { closeOverlay(); });
}

Button* ActionSheet::buttonAtIndex(int index) const {
  return index >= 0 && index < numberOfButtons() ? buttons_[index] : nullptr;
}

void ActionSheet::pressEscape() {
  if (cancelIndex_ >= 0) {
    tapButtonAtIndex(cancelIndex_);
  } else {
    dismissWithClickedButtonIndex(-1, true);
  }
}

QString ActionSheet::buttonTitleAtIndex(int index) const {
  return index >= 0 && index < titles_.size() ? titles_[index] : QString();
}

// For example, titles Delete, Cancel give -1, because slot 1 holds the cancel button.
int ActionSheet::firstOtherButtonIndex() const {
  const int first = destructiveIndex_ == 0 ? 1 : 0;
  return first < titles_.size() && first != cancelIndex_ ? first : -1;
}

void ActionSheet::layoutSubviews() {
  const int w = width() - 2 * kMargin;
  int y = 0;
  if (auto* label = panel_->findChild<Label*>("sheetTitle")) {
    const int h = label->sizeThatFits(QSize(w - 30, 0)).height() + 26;
    label->setFrame(QRect(15, 0, w - 30, h));
    y = h;
  }
  // The old hairlines are deleted first, so repeated layouts do not stack them. A new line goes
  // above each non-cancel button that is not at the top of the panel.
  for (View* line : panel_->findChildren<View*>("hairline", Qt::FindDirectChildrenOnly)) delete line;
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    if (i == cancelIndex_) continue;
    if (y > 0) {
      auto* line = new View(panel_);
      line->setObjectName("hairline");
      line->setBackgroundColor(QColor(0, 0, 0, 40));
      line->setFrame(QRect(0, y, w, 1));
      line->show();
    }
    buttons_[i]->setFrame(QRect(0, y, w, kRow));
    y += kRow;
  }
  const int panelHeight = y;
  const int cancelHeight = cancelIndex_ >= 0 ? kRow : 0;
  if (cancelIndex_ >= 0) buttons_[cancelIndex_]->setFrame(QRect(0, 0, w, kRow));
  // For example, a 480-high sheet with two other buttons and a cancel button puts the cancel panel
  // at 428 to 472. The 88-high main panel then ends 8 above it, at 420, and starts at 332.
  const int bottom = height() - kMargin;
  cancelPanel_->setFrame(QRect(kMargin, bottom - cancelHeight, w, cancelHeight));
  const int panelBottom = bottom - (cancelHeight ? cancelHeight + kMargin : 0);
  panel_->setFrame(QRect(kMargin, panelBottom - panelHeight, w, panelHeight));
  panel_->setVisible(panelHeight > 0);
}

void ActionSheet::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), QColor(0, 0, 0, 90));
}

// Accepting the press keeps it from reaching the widgets under the dimmed area.
void ActionSheet::mousePressEvent(QMouseEvent* event) { event->accept(); }

void ActionSheet::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Without a cancel button, the tap with -1 does nothing unless the owner has gone, so the sheet
  // is dismissed with -1 next. If the tap already closed the sheet, that dismissal returns at
  // once.
  if (!panel_->geometry().contains(p) && !cancelPanel_->geometry().contains(p)) {
    // Outside the choices: the same as cancel.
    tapButtonAtIndex(cancelIndex_ >= 0 ? cancelIndex_ : -1);
    if (cancelIndex_ < 0) dismissWithClickedButtonIndex(-1, true);
  }
}

void ActionSheet::showInView(QWidget* view) {
  // Without a view or a key window, the sheet stays unshown and never deletes itself.
  QWidget* host = view ? view->window() : Window::keyWindow();
  if (!host) return;
  ui::addSubview(host, this);
  setFrame(host->rect());
  raise();
  showing_ = true;
  sheets().emplace_back(this);
  update();
  keys_->start(nullptr);
  announceAlert(this);
}

void ActionSheet::tapButtonAtIndex(int index) {
  if (owned_ && !owner_) {
    closeOverlay();
    return;
  }
  if (!showing_ || index < 0 || index >= numberOfButtons()) return;
  // If a delegate or onClicked callback destroys the sheet, self goes null and the later steps are
  // skipped.
  QPointer<ActionSheet> self(this);
  if (delegate_) delegate_->actionSheetClickedButtonAtIndex(*this, index);
  if (self && onClicked) onClicked(*this, index);
  if (self) dismissWithClickedButtonIndex(index, true);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool) {
  // Clearing showing_ first makes a second dismissal, or a later closeOverlay, a no-op.
  if (!showing_) return;
  showing_ = false;
  std::erase_if(sheets(), [this](const QPointer<ActionSheet>& s) { return !s || s == this; });
  keys_->stop();
  hide();
  if (delegate_) delegate_->actionSheetDidDismissWithButtonIndex(*this, index);
  deleteLater();
}

void ActionSheet::closeOverlay() {
  // The callbacks are cleared even on an unshown sheet, so it never reports anything once its
  // owner is gone.
  delegate_ = nullptr;
  onClicked = nullptr;
  if (!showing_) return;
  showing_ = false;
  std::erase_if(sheets(), [this](const QPointer<ActionSheet>& s) { return !s || s == this; });
  keys_->stop();
  hide();
  removeFromSuperview(this);
  deleteLater();
}

std::vector<ActionSheet*> ActionSheet::visibleSheets() {
  std::vector<ActionSheet*> list;
  for (const auto& s : sheets()) {
    if (s && s->isShowing()) list.push_back(s);
  }
  return list;
}

}  // namespace ui
