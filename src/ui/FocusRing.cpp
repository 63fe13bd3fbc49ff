#include "ui/FocusRing.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QVariant>

namespace ui {

namespace {
const QColor kRing(43, 140, 224);
constexpr int kWidth = 2;
// Where a control names the view that shows it.
constexpr const char* kShownBy = "focusRingShownBy";
// Room around a view that shows a control: the ring goes round it, off its edge.
constexpr int kFaceMargin = 3;

bool isTabKey(int key) { return key == Qt::Key_Tab || key == Qt::Key_Backtab; }

// The keys that walk a list: the focus they move is the person's move too.
bool isWalkingKey(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

// The view a control named as the one that shows it, if any.
QWidget* faceOf(const QWidget* control) {
  const QVariant named = control->property(kShownBy);
  return named.isValid() ? named.value<QPointer<QWidget>>().data() : nullptr;
}

// Only what Tab can reach gets a ring (a dialog holding the focus itself does not).
bool ringable(const QWidget* widget) { return widget->focusPolicy() & Qt::TabFocus; }
}  // namespace

FocusRing::FocusRing(QWidget* window) : QFocusFrame(window) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  hide();
  qApp->installEventFilter(this);
}

FocusRing::~FocusRing() { qApp->removeEventFilter(this); }

void FocusRing::keyPressTaken(QWidget* receiver, int key) {
  QWidget* window = receiver ? receiver->window() : nullptr;
  if (auto* ring = window ? window->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr)
    ring->keyPressed(key);
}

bool FocusRing::isAround(const QWidget* widget) {
  QWidget* window = widget ? widget->window() : nullptr;
  auto* ring = window ? window->findChild<FocusRing*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  return ring && ring->target() == widget;
}

void FocusRing::setShownBy(QWidget* control, QWidget* face) {
  if (control) control->setProperty(kShownBy, face ? QVariant::fromValue(QPointer<QWidget>(face)) : QVariant());
}

QWidget* FocusRing::shownTarget() const {
  if (!target_) return nullptr;
  QWidget* face = faceOf(target_);
  return face && face->isVisible() ? face : target_.data();
}

void FocusRing::keyPressed(int key) {
  tabPressed_ = isTabKey(key);
  walkingKeyPressed_ = isWalkingKey(key);
}

void FocusRing::follow(QWidget* widget) {
  target_ = widget;
  lastRinged_ = widget;
  place();
}

bool FocusRing::leftWithItsScreen() const {
  return lastRinged_ && !lastRinged_->isVisible() && !lastRinged_->isHidden();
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
  QWidget* shown = shownTarget();
  QRect area(shown->mapTo(window, QPoint(0, 0)), shown->size());
  if (shown != target_) area.adjust(-kFaceMargin, -kFaceMargin, kFaceMargin, kFaceMargin);
  setGeometry(area.intersected(window->rect()));
  raise();
  show();
  update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
  const bool inWindow = widget && widget->window() == parentWidget();
  switch (event->type()) {
    case QEvent::KeyPress:
      if (inWindow) keyPressed(static_cast<QKeyEvent*>(event)->key());
      break;
    case QEvent::KeyRelease:
      if (inWindow) tabPressed_ = walkingKeyPressed_ = false;
      break;
    case QEvent::MouseButtonPress:
      if (inWindow) {
        keyboard_ = false;
        tabPressed_ = walkingKeyPressed_ = false;
        release();
      }
      break;
    case QEvent::FocusIn: {
      if (!inWindow || widget == this) break;
      bool ring = false;
      switch (static_cast<QFocusEvent*>(event)->reason()) {
        case Qt::TabFocusReason:
        case Qt::BacktabFocusReason:
          // Without a Tab press Qt moved the focus on from a widget that hid.
          // A control that hid itself takes its ring with it; one whose screen
          // went (a key opened another over it) hands its ring on to where the
          // focus went, while the person works with the keys.
          if (tabPressed_) keyboard_ = true;
          ring = tabPressed_ || (keyboard_ && leftWithItsScreen());
          break;
        case Qt::ShortcutFocusReason:
          keyboard_ = true;
          ring = true;
          break;
        case Qt::OtherFocusReason:
          // An arrow moved it (a list's next row); or a dialog put up while
          // the person works with the keys rings its first control too.
          if (walkingKeyPressed_) keyboard_ = true;
          ring = keyboard_;
          break;
        default:
          break;
      }
      if (ring && ringable(widget)) {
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
      if (!target_ || !widget || widget == this) break;
      if (widget == target_ || widget->isAncestorOf(target_)) {
        place();
      } else if (QWidget* face = faceOf(target_); face && (widget == face || widget->isAncestorOf(face))) {
        place();  // the view that shows the control came, went or moved
      }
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
