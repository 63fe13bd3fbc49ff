#pragma once
#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

#include "ui/DoubleClicks.h"
#include "ui/EdgeInsets.h"
#include "ui/View.h"

class QVariantAnimation;

namespace ui {

class ScrollView;

// What a scroll view tells its delegate. Every method is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(ScrollView&) {}
  virtual void scrollViewWillBeginDragging(ScrollView&) {}
  virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
  // The view that zooming scales; none means the view does not zoom.
  virtual QWidget* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
  virtual void scrollViewDidZoom(ScrollView&) {}
};

// The platform's scroll view: a content area of its own size moved under the
// view's bounds by the content offset. Dragging with the mouse (as a finger),
// the wheel and the touchpad scroll it; it bounces at the edges, can page by
// its width, and zooms one view of its content.
class ScrollView : public View {
  Q_OBJECT
 public:
  explicit ScrollView(QWidget* parent = nullptr);
  ScrollView(const QRect& frame, QWidget* parent);

  // Subviews go into the content area, in content coordinates.
  QWidget* contentView() const { return content_; }
  void addSubview(QWidget* view);

  QSizeF contentSize() const { return contentSize_; }
  void setContentSize(const QSizeF& size);
  QPointF contentOffset() const { return offset_; }
  void setContentOffset(const QPointF& offset, bool animated = false);
  EdgeInsets contentInset() const { return inset_; }
  void setContentInset(const EdgeInsets& inset);
  // Scrolls as little as needed to show the rectangle (content coordinates).
  void scrollRectToVisible(const QRectF& rect, bool animated);

  bool isPagingEnabled() const { return paging_; }
  void setPagingEnabled(bool paging) { paging_ = paging; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  void setShowsVerticalScrollIndicator(bool shows);
  void setShowsHorizontalScrollIndicator(bool shows);
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }

  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minZoom_; }
  double maximumZoomScale() const { return maxZoom_; }
  void setMinimumZoomScale(double scale) { minZoom_ = scale; }
  void setMaximumZoomScale(double scale) { maxZoom_ = scale; }
  // Zooms so that the rectangle (in the zoomed view's unzoomed coordinates) fills the bounds.
  void zoomToRect(const QRectF& rect, bool animated);

  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isTracking() const { return tracking_; }
  // An animated setContentOffset (not a fling's slowing down) is under way.
  bool isScrollingAnimated() const;

  ScrollViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ScrollViewDelegate* delegate) { delegate_ = delegate; }

  // The offset range the content can rest at.
  QPointF minimumOffset() const;
  QPointF maximumOffset() const;

  // Stops any scrolling animation where it is.
  void stopScrolling();
  // Moves the content by `delta` under whatever moves it now: a drag goes on
  // from the moved place and a fling or an animated scroll keeps going,
  // shifted by as much (content that grew above what shows, say).
  void shiftContentOffset(const QPointF& delta);

  // A press that a control inside took, turned into a drag: the control hands
  // it over (see Control).
  bool canTakeDrag(const QPoint& delta) const;
  void beginHandedDrag(const QPoint& pressGlobal, const QPoint& nowGlobal);
  void continueHandedDrag(const QPoint& global);
  void endHandedDrag(const QPoint& global);

  // Simulated finger drag (tests, the gallery): press at `from`, move to
  // `to`, release; positions in the view's coordinates.
  void dragBy(const QPointF& from, const QPointF& to);

 signals:
  void didScroll();
  // A drag was let go (after the delegate heard of it, before the content
  // settles): what pull-to-refresh headers wait for.
  void didEndDragging();

 protected:
  // Called on every change of the offset, before the delegate hears of it.
  virtual void contentOffsetChanged() {}
  // A press on the content that did not become a drag (content coordinates).
  virtual void touchBegan(const QPointF&) {}
  virtual void touchCancelled() {}
  virtual void tapped(const QPointF&) {}

  void layoutSubviews() override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  // The second press of a double click: a press again only when the first
  // changed nothing shown (see PressMark).
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  bool canScrollX() const;
  bool canScrollY() const;
  QPointF clamped(const QPointF& offset) const;
  QPointF rubberBanded(const QPointF& offset) const;
  QPointF withinEnd(const QPointF& offset) const;
  void applyOffset(const QPointF& offset);
  void startDrag(const QPoint& global);
  void moveDrag(const QPoint& global);
  void finishDrag(const QPoint& global);
  void settle(const QPointF& velocity);
  void animateOffsetTo(const QPointF& target, double seconds, bool fromDeceleration);
  QPointF pageTarget(const QPointF& velocity) const;
  bool wheelPull(double deltaY);
  void positionIndicators();

  QWidget* content_;
  class Indicators;
  Indicators* indicators_;
  ScrollViewDelegate* delegate_ = nullptr;
  QSizeF contentSize_;
  QPointF offset_;
  EdgeInsets inset_;
  bool paging_ = false;
  bool bounces_ = true;
  bool scrollEnabled_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  double zoomScale_ = 1.0;
  double minZoom_ = 1.0;
  double maxZoom_ = 1.0;
  QSizeF zoomBaseSize_;

  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  QPoint pressGlobal_;
  QPointF dragStartOffset_;
  QPoint lastGlobal_;
  QPointF velocity_;
  QElapsedTimer moveClock_;
  QPointer<QVariantAnimation> animation_;
  // How far the running animation's path has been shifted since it began.
  QPointF animationShift_;
  // The enclosing scroll view a drag was passed to.
  QPointer<ScrollView> handedTo_;
  PressMark pressMark_;
  double wheelAccumulator_ = 0;
  quint64 wheelRelease_ = 0;
};

}  // namespace ui
