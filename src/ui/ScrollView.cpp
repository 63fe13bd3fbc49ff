/*
 * Moves one content widget under the view's bounds by the negated content offset, and only
 * applyOffset changes that offset, so the indicators, subclass, delegate and didScroll signal each
 * hear of every change in one order. A left press becomes a drag once it travels past a small
 * threshold: startDrag, moveDrag and finishDrag follow the pointer and a smoothed velocity, then
 * settle picks a resting point that animateOffsetTo reaches with one QVariantAnimation. A drag
 * this view cannot follow is passed to an enclosing ScrollView through the handed-drag methods.
 * The wheel scrolls directly, steps by pages, or pulls the content past the top edge until a short
 * timer lets it go. Zooming resizes the delegate's zoom view and sets the content size to match.
 */
#include "ui/ScrollView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

#include "ui/Animations.h"
#include "ui/Delays.h"

namespace ui {

namespace {
// Manhattan distance in pixels; a press must move more than this (9 or more) before it becomes a
// drag, so jitter stays a tap.
constexpr int kPanStartDistance = 8;
constexpr double kWheelStep = 48.0;  // points per wheel notch
// How far past the top the wheel can pull the content, and how long after
// the last turn it lets go.
constexpr double kWheelPullLimit = 60.0;
// Seconds without a further wheel turn before a pull past the top springs back.
constexpr double kWheelPullRelease = 0.3;
}  // namespace

// Thin bars that show where the bounds are in the content.
class ScrollView::Indicators : public QWidget {
 public:
  // Mouse-transparent so presses pass through the bars to the content under them.
  explicit Indicators(ScrollView* owner) : QWidget(owner), owner_(owner) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
  }

  // Shown while the content moves and for a moment after.
  void flash() {
    shown_ = true;
    update();
    // The earlier hide timer is cancelled, so continuous movement keeps the bars up and they hide
    // one second after the last change.
    if (hideTimer_) cancelDelayed(hideTimer_);
    hideTimer_ = after(this, 1.0, [this] {
      hideTimer_ = 0;
      shown_ = false;
      update();
    });
  }
  bool isShowing() const { return shown_; }

 protected:
  // Example: height 400, content height 1600, offset 600: length max(24, 100) = 100, range 1200, y
  // = 0.5 * 300 = 150, a 98-point bar starting at 151, 5 points in from the right.
  void paintEvent(QPaintEvent*) override {
    if (!shown_) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    const QSizeF content = owner_->contentSize();
    const QPointF offset = owner_->contentOffset();
    const double w = width(), h = height();
    // The 0.5 margin keeps a bar away when the content only exceeds the bounds by rounding.
    if (owner_->showsVerticalScrollIndicator() && content.height() > h + 0.5) {
      const double length = std::max(24.0, h * h / content.height());
      const double range = std::max(1.0, content.height() - h);
      const double y = std::clamp(offset.y() / range, 0.0, 1.0) * (h - length);
      p.drawRoundedRect(QRectF(w - 5, y + 1, 2.5, length - 2), 1.25, 1.25);
    }
    if (owner_->showsHorizontalScrollIndicator() && content.width() > w + 0.5) {
      const double length = std::max(24.0, w * w / content.width());
      const double range = std::max(1.0, content.width() - w);
      const double x = std::clamp(offset.x() / range, 0.0, 1.0) * (w - length);
      p.drawRoundedRect(QRectF(x + 1, h - 5, length - 2, 2.5), 1.25, 1.25);
    }
  }

 private:
  ScrollView* owner_;
  bool shown_ = false;
  // Zero means no hide is pending.
  quint64 hideTimer_ = 0;
};

// Clipping hides content moved outside the bounds; indicators are created after the content area
// so they stack above it.
ScrollView::ScrollView(QWidget* parent) : View(parent) {
  setClipsToBounds(true);
  content_ = new QWidget(this);
  content_->setAttribute(Qt::WA_NoSystemBackground);
  indicators_ = new Indicators(this);
}

ScrollView::ScrollView(const QRect& frame, QWidget* parent) : ScrollView(parent) { setFrame(frame); }

void ScrollView::addSubview(QWidget* view) {
  ui::addSubview(content_, view);
  indicators_->raise();
}

// layoutSubviews resizes the content area and pulls an at-rest offset back to the new end.
void ScrollView::setContentSize(const QSizeF& size) {
  contentSize_ = size;
  layoutSubviews();
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
  inset_ = inset;
  layoutSubviews();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
  showsVertical_ = shows;
  indicators_->update();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
  showsHorizontal_ = shows;
  indicators_->update();
}

// Insets let the content rest before its origin: a top inset of 20 gives a minimum y offset of
// -20.
QPointF ScrollView::minimumOffset() const { return QPointF(-inset_.left, -inset_.top); }

// Example: content height 1000, bottom inset 10, view height 400 gives 610; content shorter than
// the view gives the minimum, so that axis has no range.
QPointF ScrollView::maximumOffset() const {
  const QPointF min = minimumOffset();
  return QPointF(std::max(min.x(), contentSize_.width() + inset_.right - width()),
                 std::max(min.y(), contentSize_.height() + inset_.bottom - height()));
}

// alwaysBounce lets a drag move content that fits; rubberBanded then pulls it back at half speed.
bool ScrollView::canScrollX() const {
  return scrollEnabled_ && (maximumOffset().x() > minimumOffset().x() || alwaysBounceHorizontal_);
}

bool ScrollView::canScrollY() const {
  return scrollEnabled_ && (maximumOffset().y() > minimumOffset().y() || alwaysBounceVertical_);
}

QPointF ScrollView::clamped(const QPointF& o) const {
  const QPointF min = minimumOffset(), max = maximumOffset();
  return QPointF(std::clamp(o.x(), min.x(), max.x()), std::clamp(o.y(), min.y(), max.y()));
}

// No further than the end: what is past it is blank.
QPointF ScrollView::withinEnd(const QPointF& o) const {
  const QPointF max = maximumOffset();
  return QPointF(std::min(o.x(), max.x()), std::min(o.y(), max.y()));
}

// Example: minimum y 0 and a drag target of -40 clamp to 0, then add half the excess, giving -20.
QPointF ScrollView::rubberBanded(const QPointF& o) const {
  const QPointF c = clamped(o);
  if (!bounces_) return c;
  // Beyond the edges the content follows the finger at half the speed.
  return QPointF(c.x() + (o.x() - c.x()) * 0.5, c.y() + (o.y() - c.y()) * 0.5);
}

// Stopping first keeps a running fling from overwriting the new offset; without animations an
// animated request still reports its end, so callers waiting on that callback go on.
void ScrollView::setContentOffset(const QPointF& offset, bool animated) {
  stopScrolling();
  if (animated && Animations::enabled()) {
    animateOffsetTo(offset, 0.3, false);
    return;
  }
  applyOffset(offset);
  if (animated && delegate_) delegate_->scrollViewDidEndScrollingAnimation(*this);
}

// The content is moved even when the offset is the same, so a resized content area is put back in
// place; notifications go out only on a real change.
void ScrollView::applyOffset(const QPointF& offset) {
  const bool changed = offset != offset_;
  offset_ = offset;
  content_->move(static_cast<int>(std::lround(-offset_.x())), static_cast<int>(std::lround(-offset_.y())));
  if (!changed) return;
  if (showsVertical_ || showsHorizontal_) indicators_->flash();
  contentOffsetChanged();
  if (delegate_) delegate_->scrollViewDidScroll(*this);
  emit didScroll();
}

// Right and bottom are checked before left and top, so a rectangle larger than the bounds shows
// its top-left part. Example: width 300, offset 0, rectangle from x 500 to 600 gives x 300.
void ScrollView::scrollRectToVisible(const QRectF& r, bool animated) {
  QPointF o = offset_;
  if (r.right() > o.x() + width()) o.setX(r.right() - width());
  if (r.left() < o.x()) o.setX(r.left());
  if (r.bottom() > o.y() + height()) o.setY(r.bottom() - height());
  if (r.top() < o.y()) o.setY(r.top());
  setContentOffset(clamped(o), animated);
}

// The content area is never smaller than the bounds, and fractional content sizes round up so the
// last partial pixel is covered.
void ScrollView::layoutSubviews() {
  const QSize contentArea(std::max<int>(width(), std::ceil(contentSize_.width())),
                          std::max<int>(height(), std::ceil(contentSize_.height())));
  content_->resize(contentArea);
  content_->move(static_cast<int>(std::lround(-offset_.x())), static_cast<int>(std::lround(-offset_.y())));
  indicators_->setGeometry(rect());
  indicators_->raise();
  // Bounds that grew or an inset that shrank under content at rest leave it
  // at its end, not past it (the top edge keeps a pull's overshoot).
  if (!tracking_ && !dragging_ && !animation_) {
    const QPointF kept = withinEnd(offset_);
    if (kept != offset_) applyOffset(kept);
  }
}

// Shifting dragStartOffset_ keeps moveDrag's press-relative target in step, and animationShift_ is
// added to every later animation frame and to its end.
void ScrollView::shiftContentOffset(const QPointF& delta) {
  if (delta.isNull()) return;
  dragStartOffset_ += delta;
  if (animation_) animationShift_ += delta;
  applyOffset(offset_ + delta);
}

bool ScrollView::isScrollingAnimated() const { return animation_ && !decelerating_; }

// Both flags are cleared even with no animation, so afterwards the view is at rest.
void ScrollView::stopScrolling() {
  if (animation_) {
    animation_->stop();
    animation_->deleteLater();
  }
  animation_ = nullptr;
  decelerating_ = false;
}

// With animations off, or already at the target, it jumps and still sends the matching end
// callback, so delegates see the same sequence either way.
void ScrollView::animateOffsetTo(const QPointF& target, double seconds, bool fromDeceleration) {
  stopScrolling();
  const QPointF from = offset_;
  if (!Animations::enabled() || from == target) {
    applyOffset(target);
    if (fromDeceleration) {
      if (delegate_) delegate_->scrollViewDidEndDecelerating(*this);
    } else if (delegate_) {
      delegate_->scrollViewDidEndScrollingAnimation(*this);
    }
    return;
  }
  decelerating_ = fromDeceleration;
  animationShift_ = QPointF();
  auto* animation = new QVariantAnimation(this);
  animation->setStartValue(0.0);
  animation->setEndValue(1.0);
  animation->setDuration(static_cast<int>(seconds * 1000));
  // OutCubic starts fast and slows down like a fling; InOutQuad suits a programmatic move.
  animation->setEasingCurve(fromDeceleration ? QEasingCurve::OutCubic : QEasingCurve::InOutQuad);
  // Example: from 0 to 300, at t 0.5 with a shift of 20, the offset is 170.
  connect(animation, &QVariantAnimation::valueChanged, this, [this, from, target](const QVariant& v) {
    const double t = v.toDouble();
    applyOffset(from + (target - from) * t + animationShift_);
  });
  connect(animation, &QVariantAnimation::finished, this, [this, target, fromDeceleration] {
    // The bounds may have changed on the way: the end moved up with them.
    applyOffset(withinEnd(target + animationShift_));
    // State is cleared before the delegate hears, so it sees the view at rest and may start
    // another scroll.
    decelerating_ = false;
    animation_ = nullptr;
    if (!delegate_) return;
    if (fromDeceleration) {
      delegate_->scrollViewDidEndDecelerating(*this);
    } else {
      delegate_->scrollViewDidEndScrollingAnimation(*this);
    }
  });
  animation_ = animation;
  // animation_ is a QPointer, so it becomes null once the stopped animation is deleted.
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ScrollView::setZoomScale(double scale, bool animated) {
  QWidget* zoomed = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!zoomed) return;
  scale = std::clamp(scale, minZoom_, maxZoom_);
  // The zoomed view's size at scale 1 is what every scale multiplies.
  if (zoomScale_ == 1.0 || zoomBaseSize_.isEmpty()) zoomBaseSize_ = QSizeF(zoomed->size());
  // The visible centre in content coordinates is scaled by the ratio and recentred. Example: view
  // 400x300 at offset 0, scale 1 to 2: centre (200,150) becomes (400,300), offset (200,150).
  const QPointF centre = offset_ + QPointF(width() / 2.0, height() / 2.0);
  const double ratio = scale / zoomScale_;
  const QSizeF scaled(zoomBaseSize_.width() * scale, zoomBaseSize_.height() * scale);
  (void)animated;  // zooming lands at once; the platform's zoom animation is not needed here
  zoomScale_ = scale;
  // A View keeps its position and takes the new size through setFrame; any other widget is only
  // resized.
  if (auto* v = qobject_cast<View*>(zoomed)) {
    v->setFrame(QRect(zoomed->pos(), scaled.toSize()));
  } else {
    zoomed->resize(scaled.toSize());
  }
  contentSize_ = scaled;
  layoutSubviews();
  applyOffset(clamped(centre * ratio - QPointF(width() / 2.0, height() / 2.0)));
  if (delegate_) delegate_->scrollViewDidZoom(*this);
}

void ScrollView::zoomToRect(const QRectF& r, bool animated) {
  QWidget* zoomed = delegate_ ? delegate_->viewForZoomingInScrollView(*this) : nullptr;
  if (!zoomed || r.isEmpty()) return;
  // The smaller ratio makes the whole rectangle fit. Example: view 400x300, rectangle 100x100:
  // min(4, 3) = 3, then clamped to the zoom range.
  const double scale = std::clamp(std::min(width() / r.width(), height() / r.height()), minZoom_, maxZoom_);
  setZoomScale(scale, animated);
  const QPointF centre = r.center() * scale;
  applyOffset(clamped(centre - QPointF(width() / 2.0, height() / 2.0)));
}

bool ScrollView::canTakeDrag(const QPoint& delta) const {
  // The dominant axis decides; a tie counts as vertical.
  if (std::abs(delta.y()) >= std::abs(delta.x())) return canScrollY();
  return canScrollX();
}

// The press point of the original press is kept, so movement made before the hand-over already
// counts; the first move is applied at once.
void ScrollView::beginHandedDrag(const QPoint& pressGlobal, const QPoint& nowGlobal) {
  tracking_ = true;
  pressGlobal_ = pressGlobal;
  dragStartOffset_ = offset_;
  startDrag(nowGlobal);
  moveDrag(nowGlobal);
}

void ScrollView::continueHandedDrag(const QPoint& global) { moveDrag(global); }

void ScrollView::endHandedDrag(const QPoint& global) {
  tracking_ = false;
  finishDrag(global);
}

void ScrollView::mousePressEvent(QMouseEvent* event) {
  // Other buttons are ignored so they reach the parent widgets.
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  pressMark_.pressed(this, *event);
  const bool wasMoving = animation_ != nullptr;
  stopScrolling();
  handedTo_ = nullptr;
  tracking_ = true;
  dragging_ = false;
  pressGlobal_ = event->globalPosition().toPoint();
  lastGlobal_ = pressGlobal_;
  dragStartOffset_ = offset_;
  // A press that stopped a fling or an animated scroll is not reported as a touch on the content.
  if (!wasMoving) touchBegan(event->position() + offset_);
}

void ScrollView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  // A second press that counts as a new one is handled as a fresh press.
  if (pressMark_.secondPressActs(this, *event)) {
    mousePressEvent(event);
    return;
  }
  // Taken and spent: not a press here, nor of the views under this one.
  tracking_ = false;
  event->accept();
}

void ScrollView::mouseMoveEvent(QMouseEvent* event) {
  if (!tracking_) return;
  const QPoint global = event->globalPosition().toPoint();
  if (handedTo_) {
    handedTo_->continueHandedDrag(global);
    return;
  }
  if (!dragging_) {
    const QPoint delta = global - pressGlobal_;
    // Until the threshold is passed, the press can still end as a tap.
    if (delta.manhattanLength() <= kPanStartDistance) return;
    if (!canTakeDrag(delta)) {
      // A drag this view cannot follow goes to an enclosing scroll view that
      // can (a zoomable page inside a pager).
      for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* outer = qobject_cast<ScrollView*>(w);
        if (!outer || !outer->canTakeDrag(delta)) continue;
        handedTo_ = outer;
        // The content drops its pressed state because the press now belongs to the outer view.
        touchCancelled();
        outer->beginHandedDrag(pressGlobal_, global);
        return;
      }
      // Nothing can take the drag: the press stays tracked, later moves test again, and a release
      // still taps.
      return;
    }
    // The press on the content ends before dragging starts, so no tap fires on release.
    touchCancelled();
    startDrag(global);
  }
  moveDrag(global);
}

void ScrollView::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_ || event->button() != Qt::LeftButton) return;
  tracking_ = false;
  // The hand-over is cleared before the outer view finishes, so later events no longer go to it.
  if (handedTo_) {
    ScrollView* outer = handedTo_;
    handedTo_ = nullptr;
    outer->endHandedDrag(event->globalPosition().toPoint());
    return;
  }
  if (dragging_) {
    finishDrag(event->globalPosition().toPoint());
  } else {
    tapped(event->position() + offset_);
  }
}

// Velocity restarts at zero and the clock times the first step.
void ScrollView::startDrag(const QPoint& global) {
  dragging_ = true;
  lastGlobal_ = global;
  velocity_ = QPointF();
  moveClock_.start();
  if (delegate_) delegate_->scrollViewWillBeginDragging(*this);
}

void ScrollView::moveDrag(const QPoint& global) {
  // The target comes from the total movement since the press, not from summed steps, so rounding
  // cannot drift; an axis that cannot scroll stays put.
  const QPoint total = global - pressGlobal_;
  QPointF target = dragStartOffset_;
  if (canScrollX()) target.rx() -= total.x();
  if (canScrollY()) target.ry() -= total.y();
  const double dt = std::max<qint64>(1, moveClock_.restart()) / 1000.0;
  const QPoint step = global - lastGlobal_;
  // Points per second, negated because the offset moves against the pointer, weighted 60 to 40
  // with the last value. Example: a step of -10 in 16 ms gives 625 on its own; dt of at least 1 ms
  // avoids dividing by zero.
  velocity_ = QPointF(-step.x() / dt, -step.y() / dt) * 0.6 + velocity_ * 0.4;
  lastGlobal_ = global;
  applyOffset(rubberBanded(target));
}

void ScrollView::finishDrag(const QPoint& global) {
  moveDrag(global);
  dragging_ = false;
  // Without animations there is no momentum: the content rests where it was
  // let go (back inside the edges, or on the nearest page).
  const QPointF velocity = Animations::enabled() ? velocity_ : QPointF();
  // The delegate is always told the content will decelerate, even when settle then finds no
  // distance to go.
  if (delegate_) delegate_->scrollViewDidEndDragging(*this, true);
  emit didEndDragging();
  settle(velocity);
}

QPointF ScrollView::pageTarget(const QPointF& velocity) const {
  const double pw = std::max(1, width()), ph = std::max(1, height());
  auto page = [](double offset, double size, double v) {
    double p = std::round(offset / size);
    // Rounds to the nearest page; a flick above 300 points per second moves on in its direction.
    // Example: width 320, offset 400: still gives 320, velocity 500 gives 640.
    if (std::abs(v) > 300) p = v > 0 ? std::ceil(offset / size) : std::floor(offset / size);
    return p * size;
  };
  return clamped(QPointF(page(offset_.x(), pw, velocity.x()), page(offset_.y(), ph, velocity.y())));
}

void ScrollView::settle(const QPointF& velocity) {
  QPointF target;
  if (paging_) {
    target = pageTarget(velocity);
  } else {
    // Projects 0.35 seconds of velocity ahead, so 1000 points per second goes 350 further, clamped
    // to the range.
    target = clamped(offset_ + velocity * 0.35);
  }
  animateOffsetTo(target, paging_ ? 0.3 : 0.6, true);
}

void ScrollView::dragBy(const QPointF& from, const QPointF& to) {
  const QPoint a = mapToGlobal(from.toPoint());
  const QPoint b = mapToGlobal(to.toPoint());
  stopScrolling();
  tracking_ = true;
  pressGlobal_ = a;
  dragStartOffset_ = offset_;
  startDrag(a);
  moveDrag(b);
  // Clearing tracking before finishing mirrors a real release.
  tracking_ = false;
  finishDrag(b);
}

void ScrollView::wheelEvent(QWheelEvent* event) {
  if (!scrollEnabled_) {
    event->ignore();
    return;
  }
  // Without pixel deltas, 120 angle units, one notch, become kWheelStep points; Shift turns a
  // vertical turn horizontal.
  QPointF delta = event->pixelDelta().isNull() ? QPointF(event->angleDelta()) / 120.0 * kWheelStep
                                               : QPointF(event->pixelDelta());
  if (event->modifiers() & Qt::ShiftModifier) delta = delta.transposed();
  const bool vertical = std::abs(delta.y()) >= std::abs(delta.x());
  if (vertical && wheelPull(delta.y())) {
    event->accept();
    return;
  }
  // alwaysBounce is not considered here; an ignored event goes on to the parent widgets.
  const bool canMove = vertical ? maximumOffset().y() > minimumOffset().y() : maximumOffset().x() > minimumOffset().x();
  if (!canMove) {
    event->ignore();
    return;
  }
  if (paging_) {
    // A page per notch (or per a page's worth of touchpad travel).
    wheelAccumulator_ += vertical ? delta.y() : delta.x();
    // A wheel needs nearly one notch; a touchpad needs a third of a page of travel.
    const double need = event->pixelDelta().isNull() ? kWheelStep * 0.99 : (vertical ? height() : width()) / 3.0;
    if (std::abs(wheelAccumulator_) >= need) {
      // A positive delta, a turn up, goes back a page. Example: height 600, offset 600 gives 0.
      const double dir = wheelAccumulator_ > 0 ? -1 : 1;
      wheelAccumulator_ = 0;
      QPointF target = offset_;
      if (vertical) {
        target.ry() = std::round(offset_.y() / height() + dir) * height();
      } else {
        target.rx() = std::round(offset_.x() / width() + dir) * width();
      }
      animateOffsetTo(clamped(target), 0.3, true);
    }
    event->accept();
    return;
  }
  stopScrolling();
  QPointF target = offset_;
  if (vertical) {
    target.ry() -= delta.y();
  } else {
    target.rx() -= delta.x();
  }
  // Outside paging the wheel moves at once, clamped, with no bounce.
  applyOffset(clamped(target));
  event->accept();
}

// At the top edge a further turn up pulls the content past the edge, half as
// far as the turn, as a finger's pull does; it goes back once the turning
// stops. Screens that load older content on a pull see the same offsets.
bool ScrollView::wheelPull(double deltaY) {
  const double top = minimumOffset().y();
  // The 0.5 tolerance treats an offset within half a point of the top as resting on it.
  const bool pulled = offset_.y() < top - 0.5;
  if (!bounces_ || paging_ || !canScrollY()) return false;
  // Only a turn up at the top starts a pull; once pulled, any vertical turn moves it, so a turn
  // down brings it back.
  if (!pulled && !(deltaY > 0 && offset_.y() <= top + 0.5)) return false;
  stopScrolling();
  // Example: top 0, a 120-point turn up moves the content to -60, the pull limit.
  const double y = std::clamp(offset_.y() - deltaY * 0.5, top - kWheelPullLimit, top);
  applyOffset(QPointF(offset_.x(), y));
  if (wheelRelease_) cancelDelayed(wheelRelease_);
  wheelRelease_ = after(this, kWheelPullRelease, [this] {
    wheelRelease_ = 0;
    // Springs back only if no drag took over while the timer ran.
    if (!dragging_ && offset_.y() < minimumOffset().y()) animateOffsetTo(clamped(offset_), 0.3, true);
  });
  return true;
}

}  // namespace ui
