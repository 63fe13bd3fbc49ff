#pragma once
#include <QColor>
#include <QPointer>

#include "ui/Screen.h"

namespace ui {

class PanGestureRecognizer;
class View;

// The sliding root: a top screen laid over an under-left screen (a menu).
// Anchoring the top screen to the right slides it over by the reveal amount
// and uncovers the menu; resetting slides it back. While the top screen is
// anchored a tap on its uncovered part, or a drag, puts it back; the top
// screen itself takes no touches then. The container owns both screens.
//
// Life cycle: the top screen appears and disappears with the container; the
// under-left screen appears when it starts to be uncovered and disappears
// once it is covered again.
//
// The pan gesture belongs to the container: screens that let the menu be
// dragged open attach it to the container's view while they show
// (addPanGestureToView) and detach it when they go.
class SlidingContainer : public Screen {
  Q_OBJECT
 public:
  static constexpr int kDefaultRevealAmount = 276;
  static constexpr double kSlideSeconds = 0.25;
  // A drag faster than this (points per second) decides the direction.
  static constexpr double kFlickVelocity = 100.0;

  enum class UnderLeftWidthLayout { FullWidth = 0, RevealAmount = 1 };

  explicit SlidingContainer(QWidget* parent = nullptr);
  ~SlidingContainer() override;

  Screen* topViewController() const { return top_; }
  // Takes ownership; the screen it replaces disappears and is deleted later.
  // The top view comes back into place.
  void setTopViewController(Screen* screen);
  Screen* underLeftViewController() const { return underLeft_; }
  // Takes ownership; the screen it replaces is deleted later.
  void setUnderLeftViewController(Screen* screen);

  int anchorRightRevealAmount() const { return reveal_; }
  void setAnchorRightRevealAmount(int amount);
  UnderLeftWidthLayout underLeftWidthLayout() const { return widthLayout_; }
  void setUnderLeftWidthLayout(UnderLeftWidthLayout layout);

  void anchorTopViewToRight(bool animated = true);
  void resetTopView(bool animated = true);
  // Anchored to the right (or sliding there).
  bool isOpen() const { return open_; }
  // The top view's x now.
  int topViewOffset() const;

  PanGestureRecognizer* panGesture() const { return pan_; }
  void addPanGestureToView();
  void removePanGestureFromView();

  // The shadow the top view casts over the menu.
  void setTopViewShadow(const QColor& color, double opacity, double radius);
  QColor topViewShadowColor() const { return shadowColor_; }
  double topViewShadowOpacity() const { return shadowOpacity_; }
  double topViewShadowRadius() const { return shadowRadius_; }

 protected:
  std::vector<Screen*> appearanceChildren() const override;
  void layoutSubviews() override;

 private:
  class Shadow;

  void place(Screen* screen);
  void moveTopView(int x, bool animated, std::function<void()> done);
  void setTopX(int x);
  void menuWillShow(bool animated);
  void menuDidShow();
  void menuWillHide(bool animated);
  void menuDidHide();
  void drag(PanGestureRecognizer* pan);
  bool onScreen() const;

  QPointer<Screen> top_;
  QPointer<Screen> underLeft_;
  int reveal_ = kDefaultRevealAmount;
  UnderLeftWidthLayout widthLayout_ = UnderLeftWidthLayout::FullWidth;
  bool open_ = false;
  bool menuShown_ = false;
  int topX_ = 0;
  int dragStartX_ = 0;
  double dragStartPointer_ = 0;
  PanGestureRecognizer* pan_;
  Shadow* shadow_;
  // Over the anchored top view: takes its taps and drags.
  View* cover_;
  PanGestureRecognizer* coverPan_;
  QColor shadowColor_ = Qt::black;
  double shadowOpacity_ = 0;
  double shadowRadius_ = 3;
  int moves_ = 0;
};

}  // namespace ui
