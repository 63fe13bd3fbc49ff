/*
 * Gives widgets the platform view's habits: a painted background with optional rounded corners and
 * border, tags, and autoresizing of subviews. It also runs a layoutSubviews pass that runs on a
 * resize, on show, or once per posted request. Each size that has been laid out is stored on the
 * view, and layoutIfNeeded compares it with the current size, so a resize made while hidden is
 * still applied later. The free helpers do the same work for plain QWidgets by keeping their mask
 * and tag in dynamic properties.
 */
#include "ui/View.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <cmath>

#include "ui/Accessibility.h"

namespace ui {

namespace {

// Dynamic property names, so any widget can carry a mask, a tag and its last laid-out size.
constexpr const char* kAutoresizingProperty = "kvxAutoresizing";
constexpr const char* kTagProperty = "kvxTag";
constexpr const char* kLastSizeProperty = "kvxLaidOutSize";

// New start and length of one axis of a subview after its superview's
// length changed by `delta`, sharing the change among the flexible parts in
// proportion to their current lengths, as the platform does.
void resizeAxis(double superLength, double delta, bool flexStart, bool flexLength, bool flexEnd, double& start,
                double& length) {
  if (delta == 0 || (!flexStart && !flexLength && !flexEnd)) return;
  // Example: superLength 100, start 10, length 30 (so end is 60), with a flexible start and end
  // and delta 20. Then parts is 70 and start moves by 20*10/70 ≈ 2.86 while length stays the same.
  // The end margin takes the rest implicitly, because only start and length are stored.
  const double end = superLength - start - length;
  double parts = (flexStart ? std::max(0.0, start) : 0) + (flexLength ? std::max(0.0, length) : 0) +
                 (flexEnd ? std::max(0.0, end) : 0);
  const int count = int(flexStart) + int(flexLength) + int(flexEnd);
  auto share = [&](bool flex, double value) {
    if (!flex) return 0.0;
    // When every flexible part is zero or negative, the change is split evenly among the flexible
    // parts.
    return parts > 0 ? delta * std::max(0.0, value) / parts : delta / count;
  };
  const double dStart = share(flexStart, start);
  const double dLength = share(flexLength, length);
  start += dStart;
  length += dLength;
}

}  // namespace

QRect makeRect(double x, double y, double width, double height) {
  // Each value is rounded to the nearest integer, and negative sizes are clamped to 0. For
  // example, (1.5, 2.4, -3, 10.6) becomes (2, 2, 0, 11).
  return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
               std::max(0, static_cast<int>(std::lround(width))), std::max(0, static_cast<int>(std::lround(height))));
}

View::View(QWidget* parent) : QWidget(parent) {
  installAccessibility();
  setAttribute(Qt::WA_NoSystemBackground);
  // The recorded 0×0 size means the first setFrame is treated as a growth from 0×0, which
  // autoresizes any subviews added before it.
  resize(0, 0);
  setProperty(kLastSizeProperty, QSize(0, 0));
}

View::View(const QRect& frame, QWidget* parent) : View(parent) { setFrame(frame); }

void View::setFrame(const QRect& frame) {
  setGeometry(frame);
  layoutIfNeeded();
}

QPointF View::center() const { return QRectF(geometry()).center(); }

void View::setCenter(const QPointF& c) {
  // Keeps the size and moves the frame so its centre lands on c, rounding through makeRect.
  setFrame(makeRect(c.x() - width() / 2.0, c.y() - height() / 2.0, width(), height()));
}

void View::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  update();
}

void View::setCornerRadius(double radius) {
  cornerRadius_ = radius;
  update();
}

void View::setClipsToBounds(bool clips) {
  clipsToBounds_ = clips;
  update();
}

void View::setBorder(double width, const QColor& color) {
  borderWidth_ = width;
  borderColor_ = color;
  update();
}

void View::setAlpha(double alpha) {
  alpha_ = std::clamp(alpha, 0.0, 1.0);
  update();
}

void View::setUserInteractionEnabled(bool enabled) {
  setAttribute(Qt::WA_TransparentForMouseEvents, !enabled);
  interactionChanged();
}

QWidget* View::viewWithTag(int tag) { return ui::viewWithTag(this, tag); }

void View::addSubview(QWidget* view) { ui::addSubview(this, view); }
void View::insertSubview(QWidget* view, int index) { ui::insertSubview(this, view, index); }

void View::insertSubviewBelow(QWidget* view, QWidget* sibling) {
  ui::addSubview(this, view);
  // If the sibling is not a child, the view stays on top, where addSubview put it.
  if (sibling && sibling->parentWidget() == this) view->stackUnder(sibling);
}

void View::bringSubviewToFront(QWidget* view) {
  if (view && view->parentWidget() == this) view->raise();
}

void View::sendSubviewToBack(QWidget* view) {
  if (view && view->parentWidget() == this) view->lower();
}

std::vector<QWidget*> View::subviews() const { return subviewsOf(this); }

std::vector<QWidget*> subviewsOf(const QWidget* view) {
  std::vector<QWidget*> result;
  if (!view) return result;
  for (QObject* child : view->children()) {
    // Qt keeps children in stacking order, so the result goes bottom first. Top-level windows are
    // left out.
    if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) result.push_back(w);
  }
  return result;
}

QSize View::sizeThatFits(const QSize& size) const { return size; }

void View::sizeToFit() { setFrame(QRect(geometry().topLeft(), sizeThatFits(QSize(width(), height())))); }

void View::setNeedsLayout() {
  needsLayout_ = true;
  // Only one LayoutRequest is queued at a time. Any further calls just set the flag until that
  // request is handled.
  if (!layoutPosted_) {
    layoutPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
  }
}

void View::applyPendingAutoresizing() {
  const QSize laidOut = property(kLastSizeProperty).toSize();
  if (laidOut == size()) return;
  applyAutoresizing(laidOut, size());
  needsLayout_ = true;
}

void View::layoutIfNeeded() {
  const QSize laidOut = property(kLastSizeProperty).toSize();
  // Catches a size change that bypassed resizeEvent, such as a setGeometry made while hidden, so
  // the subviews follow it before the layout pass.
  if (laidOut != size()) {
    applyAutoresizing(laidOut, size());
    needsLayout_ = true;
  }
  if (!needsLayout_) return;
  needsLayout_ = false;
  layoutSubviews();
}

bool View::event(QEvent* event) {
  if (event->type() == QEvent::LayoutRequest) {
    // The flag is cleared before the layout pass, so a setNeedsLayout called from layoutSubviews
    // queues a fresh request.
    layoutPosted_ = false;
    layoutIfNeeded();
    return true;
  }
  if (event->type() == QEvent::Show) layoutIfNeeded();
  return QWidget::event(event);
}

void View::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  needsLayout_ = true;
  layoutIfNeeded();
}

void View::applyAutoresizing(const QSize& oldSize, const QSize& newSize) {
  // The new size is recorded first, so a layoutIfNeeded reached from a child's setFrame sees no
  // pending change here.
  setProperty(kLastSizeProperty, newSize);
  const double dw = newSize.width() - oldSize.width();
  const double dh = newSize.height() - oldSize.height();
  if (dw == 0 && dh == 0) return;
  for (QWidget* child : subviews()) {
    const int mask = autoresizingMask(child);
    if (mask == AutoresizingNone) continue;
    double x = child->x(), w = child->width(), y = child->y(), h = child->height();
    resizeAxis(oldSize.width(), dw, mask & FlexibleLeftMargin, mask & FlexibleWidth, mask & FlexibleRightMargin, x,
               w);
    resizeAxis(oldSize.height(), dh, mask & FlexibleTopMargin, mask & FlexibleHeight, mask & FlexibleBottomMargin,
               y, h);
    // A View child is moved through setFrame, so its own subviews follow at once, down the whole
    // tree.
    if (auto* view = qobject_cast<View*>(child)) {
      view->setFrame(makeRect(x, y, w, h));
    } else {
      child->setGeometry(makeRect(x, y, w, h));
    }
  }
}

void View::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter);
}

void View::paintBackground(QPainter& painter) {
  const bool hasFill = backgroundColor_.alpha() > 0;
  const bool hasBorder = borderWidth_ > 0 && borderColor_.alpha() > 0;
  // A view with neither a visible fill nor a visible border paints nothing.
  if (!hasFill && !hasBorder) return;
  painter.save();
  // Alpha multiplies the painter's opacity and affects only this background. Subviews paint
  // separately.
  painter.setOpacity(painter.opacity() * alpha_);
  painter.setRenderHint(QPainter::Antialiasing, cornerRadius_ > 0);
  const QRectF r = QRectF(rect());
  if (hasFill) {
    if (cornerRadius_ > 0) {
      QPainterPath path;
      path.addRoundedRect(r, cornerRadius_, cornerRadius_);
      painter.fillPath(path, backgroundColor_);
    } else {
      painter.fillRect(r, backgroundColor_);
    }
  }
  if (hasBorder) {
    QPen pen(borderColor_, borderWidth_);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // The rect is inset by half the pen width so the stroke stays inside the view. A 2-wide border
    // on 100×40 is drawn at (1, 1, 98, 38).
    const QRectF inner = r.adjusted(borderWidth_ / 2, borderWidth_ / 2, -borderWidth_ / 2, -borderWidth_ / 2);
    if (cornerRadius_ > 0) {
      painter.drawRoundedRect(inner, cornerRadius_, cornerRadius_);
    } else {
      painter.drawRect(inner);
    }
  }
  painter.restore();
}

void addSubview(QWidget* parent, QWidget* child) {
  if (!parent || !child || child == parent) return;
  // Bring the parent's subviews up to date first, so the child's frame is
  // read against the size the parent has now.
  if (auto* view = qobject_cast<View*>(parent)) view->applyPendingAutoresizing();
  // Whether the child was explicitly hidden is read before setParent, because reparenting hides a
  // widget. The setVisible below shows it again unless it was hidden on purpose.
  const bool explicitlyHidden = isViewHidden(child);
  if (child->parentWidget() != parent) {
    child->setParent(parent);
  }
  // Adding a view that is already a child still moves it to the top.
  child->raise();
  child->setVisible(!explicitlyHidden);
}

void insertSubview(QWidget* parent, QWidget* child, int index) {
  addSubview(parent, child);
  if (!parent || !child) return;
  std::vector<QWidget*> siblings;
  for (QObject* o : parent->children()) {
    if (auto* w = qobject_cast<QWidget*>(o); w && w != child && !w->isWindow()) siblings.push_back(w);
  }
  // Negative indexes count as 0, and an index past the last sibling leaves the child on top. With
  // three siblings and index 1, the child goes under siblings[1] and ends up second from the
  // bottom.
  if (index < 0) index = 0;
  if (index < static_cast<int>(siblings.size())) child->stackUnder(siblings[index]);
}

QWidget* detachedViews() {
  // Views taken out of the tree wait here, hidden, rather than become
  // windows of their own; whoever keeps them deletes them.
  static QWidget* holder = [] {
    auto* w = new QWidget;
    w->setObjectName("kvxDetachedViews");
    return w;
  }();
  return holder;
}

void removeFromSuperview(QWidget* view) {
  if (!view || !superview(view)) return;
  const bool explicitlyHidden = isViewHidden(view);
  // Reparenting to the holder rather than to nullptr keeps the view from becoming a top-level
  // window.
  view->setParent(detachedViews());
  view->setVisible(!explicitlyHidden);
}

QWidget* superview(const QWidget* view) {
  QWidget* parent = view ? view->parentWidget() : nullptr;
  // Views parked in the holder report no superview.
  return parent == detachedViews() ? nullptr : parent;
}

void setAutoresizingMask(QWidget* view, int mask) { view->setProperty(kAutoresizingProperty, mask); }

// A widget with no mask set reads 0, which is AutoresizingNone.
int autoresizingMask(const QWidget* view) { return view->property(kAutoresizingProperty).toInt(); }

int tagOf(const QWidget* view) {
  // A View keeps its tag in a member, and other widgets keep it in a property. An untagged widget
  // reads 0, so a search for tag 0 matches the root itself.
  if (auto* v = qobject_cast<const View*>(view)) return v->tag();
  return view->property(kTagProperty).toInt();
}

void setTagOf(QWidget* view, int tag) {
  if (auto* v = qobject_cast<View*>(view)) {
    v->setTag(tag);
  } else {
    view->setProperty(kTagProperty, tag);
  }
}

QWidget* viewWithTag(QWidget* root, int tag) {
  if (!root) return nullptr;
  if (tagOf(root) == tag) return root;
  // The search is depth first: a widget comes before its children, and children are visited bottom
  // first.
  for (QObject* child : root->children()) {
    if (auto* w = qobject_cast<QWidget*>(child)) {
      if (QWidget* found = viewWithTag(w, tag)) return found;
    }
  }
  return nullptr;
}

bool isViewHidden(const QWidget* view) {
  // isHidden alone is also true for a widget that has simply never been shown. The attribute marks
  // a show or hide that was asked for.
  return view->isHidden() && view->testAttribute(Qt::WA_WState_ExplicitShowHide);
}

}  // namespace ui
