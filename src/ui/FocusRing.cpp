#include "ui/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPainter>

namespace ui {

namespace {
const QColor kRing(43, 140, 224);
constexpr int kWidth = 2;

bool byKeyboard(Qt::FocusReason reason) {
  return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}
}  // namespace

FocusRing::FocusRing(QWidget* window) : QFocusFrame(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  qApp->installEventFilter(this);
}

FocusRing::~FocusRing() { qApp->removeEventFilter(this); }

void FocusRing::follow(QWidget* widget) {
  target_ = widget;
  place();
}

void FocusRing::release() {
  target_ = nullptr;
  hide();
}

void FocusRing::place() {
  QWidget* window = parentWidget();
  if (!target_ || !window || !target_->isVisible()) {
    hide();
    return;
  }
  const QRect area(target_->mapTo(window, QPoint(0, 0)), target_->size());
  setGeometry(area.intersected(window->rect()));
  raise();
  show();
  update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == parentWidget()) keyboard_ = true;
      break;
    case QEvent::MouseButtonPress:
      if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->window() == parentWidget()) {
        keyboard_ = false;
        release();
      }
      break;
    case QEvent::FocusIn: {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (!widget || widget->window() != parentWidget() || widget == this) break;
      const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      // Tab and Shift+Tab are keyboard use even when a dialog's own key
      // handling took the key press before it reached this filter.
      if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) keyboard_ = true;
      // A dialog put up while the person works with the keys rings its first control too.
      if (keyboard_ && (byKeyboard(reason) || reason == Qt::OtherFocusReason)) {
        follow(widget);
      } else if (widget != target_) {
        release();
      }
      break;
    }
    case QEvent::FocusOut:
      if (watched == target_) release();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
      // The control or a view holding it moved (a table scrolled, say).
      if (target_ && watched != this && watched->isWidgetType() &&
          (watched == target_ || static_cast<QWidget*>(watched)->isAncestorOf(target_)))
        place();
      break;
    default:
      break;
  }
  return false;
}

void FocusRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QPen(Qt::white, 1));
  p.drawRoundedRect(outer, 4, 4);
  p.setPen(QPen(kRing, kWidth));
  p.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
}

}  // namespace ui
