#include "ui/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>

#include "ui/Control.h"
#include "ui/FocusRing.h"

namespace ui {

namespace {

// The dialogs taking keys now, the one shown last at the back.
std::vector<DialogKeys*>& activeDialogs() {
  static std::vector<DialogKeys*> list;
  return list;
}

bool takesFocus(const QWidget* w, const QWidget* dialog) {
  if (!w->isVisibleTo(dialog) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)) return false;
  if (auto* control = qobject_cast<const Control*>(w)) return control->isEnabled();
  return true;
}

bool isInside(const QObject* object, const QWidget* dialog) {
  for (auto* w = qobject_cast<const QWidget*>(object); w; w = w->parentWidget()) {
    if (w == dialog) return true;
  }
  return false;
}

}  // namespace

DialogKeys::DialogKeys(QWidget* dialog, std::function<void()> escape, std::function<void()> confirm)
    : QObject(dialog), dialog_(dialog), escape_(std::move(escape)), confirm_(std::move(confirm)) {}

DialogKeys::~DialogKeys() {
  if (active_) {
    std::erase(activeDialogs(), this);
    qApp->removeEventFilter(this);
  }
}

void DialogKeys::start(QWidget* first) {
  if (!active_) {
    active_ = true;
    focusBefore_ = focusInWindow();
    rowBefore_ = TableView::rowFocusOf(focusBefore_);
    activeDialogs().push_back(this);
    qApp->installEventFilter(this);
  }
  // Not a keyboard move: the focus ring waits for the person's first key.
  if (QWidget* target = first ? first : dialog_.data()) target->setFocus(Qt::OtherFocusReason);
}

void DialogKeys::stop() {
  if (!active_) return;
  active_ = false;
  std::erase(activeDialogs(), this);
  qApp->removeEventFilter(this);
  // Back to the button or row that had the focus. A text field is left as
  // it is: taking the focus again would start an edit the user did not ask for.
  const bool editor = qobject_cast<QLineEdit*>(focusBefore_) || qobject_cast<QPlainTextEdit*>(focusBefore_);
  if (!editor && rowBefore_ && rowBefore_->table) {
    const auto rowNow = TableView::rowFocusOf(focusBefore_);
    const bool sameRow = rowNow && rowNow->table == rowBefore_->table && rowNow->indexPath == rowBefore_->indexPath;
    const bool moved = !sameRow || !focusBefore_->isVisible();
    if (moved && rowBefore_->table->restoreRowFocus(*rowBefore_, Qt::OtherFocusReason)) return;
  }
  if (focusBefore_ && !editor && focusBefore_->isVisible() && !isInside(focusBefore_, dialog_))
    focusBefore_->setFocus(Qt::OtherFocusReason);
  else if (dialog_ && dialog_->focusWidget() && isInside(dialog_->focusWidget(), dialog_))
    dialog_->focusWidget()->clearFocus();
}

QWidget* DialogKeys::focusInWindow() const {
  // The window's own focus widget: the one keys go to once it is active.
  return dialog_ && dialog_->window() ? dialog_->window()->focusWidget() : nullptr;
}

std::vector<QWidget*> DialogKeys::focusables() const {
  std::vector<QWidget*> list;
  if (!dialog_) return list;
  for (QWidget* w : dialog_->findChildren<QWidget*>()) {
    if (takesFocus(w, dialog_)) list.push_back(w);
  }
  // In reading order: top to bottom, then left to right.
  std::stable_sort(list.begin(), list.end(), [this](QWidget* a, QWidget* b) {
    const QPoint pa = a->mapTo(dialog_, QPoint(0, 0)), pb = b->mapTo(dialog_, QPoint(0, 0));
    return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
  });
  return list;
}

void DialogKeys::moveFocus(bool forward) {
  const std::vector<QWidget*> list = focusables();
  if (list.empty()) return;
  QWidget* focus = focusInWindow();
  auto it = std::find(list.begin(), list.end(), focus);
  int index = it == list.end() ? (forward ? -1 : 0) : static_cast<int>(it - list.begin());
  const int n = static_cast<int>(list.size());
  index = ((forward ? index + 1 : index - 1) % n + n) % n;
  list[index]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool DialogKeys::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress || activeDialogs().empty() || activeDialogs().back() != this || !dialog_)
    return false;
  auto* target = qobject_cast<QWidget*>(watched);
  if (!target || target->window() != dialog_->window()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // The keys this filter takes never reach the focus ring's own filter.
  FocusRing::keyPressTaken(target, key->key());
  const Qt::KeyboardModifiers modifiers = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (modifiers != Qt::NoModifier) return false;
  switch (key->key()) {
    case Qt::Key_Escape:
      if (!key->isAutoRepeat() && escape_) escape_();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      if (key->isAutoRepeat()) return true;
      auto* focused = qobject_cast<Control*>(focusInWindow());
      if (focused && isInside(focused, dialog_)) {
        focused->activate();
      } else if (confirm_) {
        confirm_();
      }
      return true;
    }
    case Qt::Key_Tab:
      moveFocus(!(key->modifiers() & Qt::ShiftModifier));
      return true;
    case Qt::Key_Backtab:
      moveFocus(false);
      return true;
    default:
      // Other keys go on to the dialog's own fields only.
      return !isInside(target, dialog_);
  }
}

}  // namespace ui
