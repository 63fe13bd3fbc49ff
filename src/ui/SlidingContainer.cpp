/*
 * Slides a top screen over an under-left menu screen by moving the top screen's x between 0 and
 * the reveal amount, with a gradient shadow strip kept just left of it and a cover over it while
 * anchored. setTopX alone places the top screen, shadow and cover for a given x. layoutSubviews
 * reapplies that x and restores the stacking: menu lowest, then shadow, top screen, cover.
 * Anchoring, resetting and dragging go through menuWillShow/menuDidShow/menuWillHide/menuDidHide,
 * which pair the menu's appearance transitions with the menuShown_ flag. Each slide takes a new
 * number from moves_, and a frame or completion whose number is no longer current does nothing.
 */
#include "ui/SlidingContainer.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>
#include <QPainter>

#include "ui/Animations.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

// A strip left of the top view, dark at the view's edge and fading out.
class SlidingContainer::Shadow : public View {
 public:
  // Reads the owner's shadow fields at every paint, so setTopViewShadow only has to call update.
  explicit Shadow(SlidingContainer* owner) : View(owner), owner_(owner) { setUserInteractionEnabled(false); }

 protected:
  void paintEvent(QPaintEvent*) override {
    // The default opacity is 0, so no shadow is painted until one is set.
    if (owner_->shadowOpacity_ <= 0) return;
    QPainter p(this);
    QColor edge = owner_->shadowColor_;
    edge.setAlphaF(static_cast<float>(std::clamp(owner_->shadowOpacity_, 0.0, 1.0)));
    QColor clear = edge;
    clear.setAlpha(0);
    // The gradient runs from the strip's right edge (next to the top view) to its left; with
    // opacity 0.6 the edge alpha is 153, a third of that (51) at 0.35, and 0 at the far left.
    QLinearGradient gradient(width(), 0, 0, 0);
    gradient.setColorAt(0, edge);
    gradient.setColorAt(0.35, QColor(edge.red(), edge.green(), edge.blue(), edge.alpha() / 3));
    gradient.setColorAt(1, clear);
    p.fillRect(rect(), gradient);
  }

 private:
  SlidingContainer* owner_;
};

namespace {
// Over the anchored top view: it keeps the presses, so they reach neither
// the top view nor, a second time, the container's own pan gesture.
class Cover : public View {
 public:
  explicit Cover(QWidget* parent) : View(parent) {}

 protected:
  // An accepted press is not passed on by Qt to the container underneath.
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
};
}  // namespace

SlidingContainer::SlidingContainer(QWidget* parent) : Screen(parent) {
  setBackgroundColor(Qt::black);
  shadow_ = new Shadow(this);
  cover_ = new Cover(this);
  cover_->setUserInteractionEnabled(true);
  cover_->setObjectName("slidingCover");
  cover_->hide();
  // A tap on the cover slides the top view back; a drag on it runs the same drag handling as the
  // container's own pan.
  auto* coverTap = new TapGestureRecognizer([this](GestureRecognizer*) { resetTopView(true); });
  coverTap->attachTo(cover_);
  coverPan_ = new PanGestureRecognizer([this](GestureRecognizer* g) { drag(static_cast<PanGestureRecognizer*>(g)); });
  coverPan_->attachTo(cover_);
  // Not attached here; a screen attaches it with addPanGestureToView.
  pan_ = new PanGestureRecognizer([this](GestureRecognizer* g) { drag(static_cast<PanGestureRecognizer*>(g)); });
  // Owned by the container whether or not a screen has attached it.
  pan_->setParent(this);
}

SlidingContainer::~SlidingContainer() = default;

bool SlidingContainer::onScreen() const {
  // Appearing counts as on screen, so children begin their transitions while the container is
  // still appearing.
  return appearance() == Appearance::Appeared || appearance() == Appearance::Appearing;
}

std::vector<Screen*> SlidingContainer::appearanceChildren() const {
  std::vector<Screen*> children;
  if (top_) children.push_back(top_);
  // The menu takes part in the container's life cycle only while it is uncovered.
  if (underLeft_ && menuShown_) children.push_back(underLeft_);
  return children;
}

void SlidingContainer::place(Screen* screen) {
  attachChild(screen);
  if (screen->parentWidget() != this) screen->setParent(this);
  screen->loadViewIfNeeded();
}

// Order matters: the old screen begins disappearing, the new one is placed and begins appearing,
// the menu is closed at once and the top view put back at 0. Only then does the old one end its
// transition and get detached and deleted later. The new one ends last. Transitions run only while
// the container is on screen. A null screen just removes the current one.
void SlidingContainer::setTopViewController(Screen* screen) {
  if (top_ == screen) return;
  Screen* old = top_;
  const bool shown = onScreen();
  if (old && shown) old->beginAppearanceTransition(false, false);
  top_ = screen;
  if (screen) {
    place(screen);
    screen->show();
    if (shown) screen->beginAppearanceTransition(true, false);
  }
  open_ = false;
  if (menuShown_) {
    menuWillHide(false);
    menuDidHide();
  }
  setTopX(0);
  cover_->hide();
  layoutSubviews();
  if (old) {
    if (shown) old->endAppearanceTransition();
    detachChild(old);
    old->hide();
    old->deleteLater();
  }
  if (screen && shown) screen->endAppearanceTransition();
}

void SlidingContainer::setUnderLeftViewController(Screen* screen) {
  if (underLeft_ == screen) return;
  Screen* old = underLeft_;
  // A menu that was showing gets its whole disappearance at once before it is replaced.
  if (old && menuShown_ && onScreen()) {
    old->beginAppearanceTransition(false, false);
    old->endAppearanceTransition();
  }
  underLeft_ = screen;
  if (screen) {
    place(screen);
    // The new menu is visible only if the menu is currently uncovered.
    screen->setVisible(menuShown_);
    if (menuShown_ && onScreen()) {
      screen->beginAppearanceTransition(true, false);
      screen->endAppearanceTransition();
    }
  }
  if (old) {
    detachChild(old);
    old->hide();
    old->deleteLater();
  }
  layoutSubviews();
}

void SlidingContainer::setAnchorRightRevealAmount(int amount) {
  // Negative amounts become 0; an open top view jumps to the new amount without animation.
  reveal_ = std::max(0, amount);
  if (open_) setTopX(reveal_);
  layoutSubviews();
}

void SlidingContainer::setUnderLeftWidthLayout(UnderLeftWidthLayout layout) {
  widthLayout_ = layout;
  layoutSubviews();
}

void SlidingContainer::setTopViewShadow(const QColor& color, double opacity, double radius) {
  shadowColor_ = color;
  shadowOpacity_ = opacity;
  shadowRadius_ = radius;
  layoutSubviews();
  shadow_->update();
}

int SlidingContainer::topViewOffset() const { return topX_; }

void SlidingContainer::addPanGestureToView() { pan_->attachTo(this); }

void SlidingContainer::removePanGestureFromView() {
  pan_->detach();
  pan_->setParent(this);
}

void SlidingContainer::setTopX(int x) {
  topX_ = x;
  if (top_) top_->setFrame(QRect(x, 0, width(), height()));
  // The strip is twice the radius rounded up, e.g. radius 3 gives a 6-point strip from x-6 to x.
  // The cover spans from x to the container's right edge: width 320, x 276 gives 44.
  const int strip = static_cast<int>(std::ceil(shadowRadius_ * 2));
  shadow_->setFrame(QRect(x - strip, 0, strip, height()));
  cover_->setFrame(QRect(x, 0, std::max(0, width() - x), height()));
}

void SlidingContainer::layoutSubviews() {
  if (underLeft_) {
    // FullWidth makes the menu as wide as the container; RevealAmount only as wide as the
    // uncovered part.
    const int w = widthLayout_ == UnderLeftWidthLayout::FullWidth ? width() : reveal_;
    underLeft_->setFrame(QRect(0, 0, w, height()));
    underLeft_->lower();
  }
  setTopX(topX_);
  shadow_->raise();
  if (top_) top_->raise();
  cover_->raise();
}

void SlidingContainer::menuWillShow(bool animated) {
  // Already shown: only a menu caught disappearing (a reset under way) is turned back to
  // appearing.
  if (menuShown_) {
    // Coming back during a slide that was hiding it.
    if (underLeft_ && onScreen() && underLeft_->appearance() == Appearance::Disappearing)
      underLeft_->beginAppearanceTransition(true, animated);
    return;
  }
  // Set even without a menu screen, so one set later starts visible.
  menuShown_ = true;
  if (!underLeft_) return;
  underLeft_->show();
  layoutSubviews();
  if (onScreen()) underLeft_->beginAppearanceTransition(true, animated);
}

void SlidingContainer::menuDidShow() {
  if (underLeft_ && onScreen()) underLeft_->endAppearanceTransition();
}

void SlidingContainer::menuWillHide(bool animated) {
  // menuShown_ stays true until menuDidHide, so a slide reversed before it ends still finds the
  // menu shown.
  if (menuShown_ && underLeft_ && onScreen()) underLeft_->beginAppearanceTransition(false, animated);
}

void SlidingContainer::menuDidHide() {
  // A second hide finds the flag cleared and does not end a transition twice.
  if (!menuShown_) return;
  menuShown_ = false;
  if (!underLeft_) return;
  if (onScreen()) underLeft_->endAppearanceTransition();
  underLeft_->hide();
}

void SlidingContainer::moveTopView(int x, bool animated, std::function<void()> done) {
  // Example: an anchor takes move 5; a reset before it ends takes move 6, so move 5's remaining
  // frames and its done (menuDidShow) are skipped.
  const int move = ++moves_;
  const int from = topX_;
  QPointer<SlidingContainer> self(this);
  auto finish = [self, move, done] {
    if (!self || self->moves_ != move) return;
    if (done) done();
  };
  // Without animation, or already there, done runs at once, before this returns.
  if (!animated || from == x) {
    setTopX(x);
    finish();
    return;
  }
  animate(
      this, kSlideSeconds,
      [self, move, from, x](double t) {
        if (!self || self->moves_ != move) return;
        // From 0 to 276, t = 0.5 gives x 138.
        self->setTopX(static_cast<int>(std::lround(from + (x - from) * t)));
      },
      finish);
}

void SlidingContainer::anchorTopViewToRight(bool animated) {
  if (!top_) return;
  open_ = true;
  menuWillShow(animated);
  // Shown before the slide starts, so presses on the top view are caught during it.
  cover_->show();
  cover_->raise();
  moveTopView(reveal_, animated, [this] { menuDidShow(); });
}

void SlidingContainer::resetTopView(bool animated) {
  // Unlike anchoring, this runs even without a top screen.
  open_ = false;
  cover_->hide();
  menuWillHide(animated);
  moveTopView(0, animated, [this] { menuDidHide(); });
}

void SlidingContainer::drag(PanGestureRecognizer* pan) {
  if (!top_) return;
  const double pointer = pan->locationInView(this).x();
  switch (pan->state()) {
    case GestureState::Began:
      // A running slide's frames and its done stop from here on.
      ++moves_;  // a drag takes over from any slide under way
      dragStartX_ = topX_;
      dragStartPointer_ = pointer;
      menuWillShow(false);
      break;
    case GestureState::Changed:
      // The start x plus the pointer's travel, kept within 0..reveal: from 276, moving the pointer
      // 100 left gives 176.
      setTopX(std::clamp(static_cast<int>(std::lround(dragStartX_ + pointer - dragStartPointer_)), 0, reveal_));
      break;
    case GestureState::Ended:
    case GestureState::Cancelled: {
      const double velocity = pan->velocityInView().x();
      // A flick decides the direction; otherwise the position does. With reveal 276 the half is
      // 138, so x 139 opens and 138 closes.
      const bool open = velocity > kFlickVelocity    ? true
                        : velocity < -kFlickVelocity ? false
                                                     : topX_ > reveal_ / 2;
      if (open)
        anchorTopViewToRight(true);
      else
        resetTopView(true);
      break;
    }
    default:
      break;
  }
}

}  // namespace ui
