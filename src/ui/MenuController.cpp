/*
 * Shows a one-row edit menu of titled buttons next to a target rectangle, through one shared
 * controller. Callers set the items and the target rect and view, then call setMenuVisible, which
 * measures the items, places the menu above or below the target and adds an EditMenuView to the
 * window. While the menu shows, an application-wide event filter hides it on any press outside it.
 * A tapped item hides the menu before running its action.
 */
#include "ui/MenuController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/View.h"
#include "ui/WindowOverlay.h"

namespace ui {

namespace {

constexpr double kEdgeMargin = 4;
constexpr double kArrowWidth = 14;
constexpr double kItemPadding = 12;
constexpr double kMinItemWidth = 50;
const QColor kMenuColour(34, 34, 34, 235);

// The bar and its arrow; `arrowX` is the arrow's tip in the view.
class EditMenuView : public View, public WindowOverlay {
 public:
  EditMenuView(bool arrowDown, double arrowX) : arrowDown_(arrowDown), arrowX_(arrowX) {}

  // The controller's current view closes through setMenuVisible(false), which clears view_ and
  // schedules deletion; any other instance hides and deletes itself.
  void closeOverlay() override {
    MenuController& menu = MenuController::sharedMenuController();
    if (menu.menuView() == this) {
      menu.setMenuVisible(false);
    } else {
      hide();
      deleteLater();
    }
    removeFromSuperview(this);
  }

  // The item strip sits at the top when the arrow points down, and below the arrow's height when
  // it points up.
  QRectF body() const {
    return arrowDown_ ? QRectF(0, 0, width(), MenuController::kItemHeight)
                      : QRectF(0, MenuController::kArrowHeight, width(), MenuController::kItemHeight);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(body(), 6, 6);
    QPolygonF arrow;
    const double half = kArrowWidth / 2;
    if (arrowDown_) {
      arrow << QPointF(arrowX_ - half, body().bottom()) << QPointF(arrowX_, height())
            << QPointF(arrowX_ + half, body().bottom());
    } else {
      arrow << QPointF(arrowX_ - half, body().top()) << QPointF(arrowX_, 0) << QPointF(arrowX_ + half, body().top());
    }
    path.addPolygon(arrow);
    path.setFillRule(Qt::WindingFill);
    p.fillPath(path, kMenuColour);
    // Lines between the items.
    p.setPen(QPen(QColor(255, 255, 255, 60), 1));
    for (QWidget* child : subviews()) {
      // A separator follows each child whose right edge stops short of the view's width, so the
      // last item gets none.
      if (child->geometry().right() + 1 < width()) {
        const double x = child->geometry().right() + 0.5;
        p.drawLine(QPointF(x, body().top() + 6), QPointF(x, body().bottom() - 6));
      }
    }
  }

 private:
  bool arrowDown_;
  double arrowX_;
};

}  // namespace

MenuController& MenuController::sharedMenuController() {
  static MenuController* controller = new MenuController;
  return *controller;
}

void MenuController::setMenuItems(std::vector<MenuItem> items) { items_ = std::move(items); }

void MenuController::setTargetRect(const QRectF& rect, QWidget* view) {
  target_ = rect;
  targetView_ = view;
}

bool MenuController::isMenuVisible() const { return view_ != nullptr; }

QRectF MenuController::menuFrame() const { return view_ ? QRectF(view_->geometry()) : QRectF(); }

QWidget* MenuController::menuView() const { return view_; }

void MenuController::setMenuVisible(bool visible, bool) {
  hide();
  if (!visible || items_.empty() || !targetView_) return;
  QWidget* window = targetView_->window();
  // Only the rect's top-left is mapped from targetView_ to the window, rounded to whole points;
  // its size is kept.
  const QRectF target(QPointF(targetView_->mapTo(window, target_.topLeft().toPoint())), target_.size());

  std::vector<double> widths;
  const QFont font = systemFont(14);
  const QFontMetricsF metrics(font);
  double total = 0;
  for (const MenuItem& item : items_) {
    // A title is padded by 12 on each side and given at least 50: a 20-point title gives 44, so it
    // gets 50.
    widths.push_back(std::max(kMinItemWidth, std::ceil(metrics.horizontalAdvance(item.title)) + 2 * kItemPadding));
    total += widths.back();
  }
  const double height = kItemHeight + kArrowHeight;
  const double roomAbove = target.top() - Device::kStatusBarHeight;
  bool down = requested_ != MenuArrowDirection::Up;
  // An explicit Down request with no room for the menu between the status bar and the target shows
  // nothing.
  if (requested_ == MenuArrowDirection::Down && roomAbove < height) return;  // no room above: not shown
  if (requested_ == MenuArrowDirection::Default && roomAbove < height) down = false;
  // Above the target, the menu's bottom meets the target's top; below it, the menu is lifted so it
  // never passes the window's foot.
  const double top = down ? target.top() - height : std::min(target.bottom(), window->height() - height);
  const double left = std::clamp(target.center().x() - total / 2, kEdgeMargin,
                                 std::max(kEdgeMargin, window->width() - kEdgeMargin - total));
  // The tip follows the target's centre but stays 15 points inside each end: in a 200-wide menu, a
  // centre 10 from its left puts the tip at 15.
  const double arrowX = std::clamp(target.center().x() - left, 8.0 + kArrowWidth / 2, total - 8 - kArrowWidth / 2);

  auto* view = new EditMenuView(down, arrowX);
  view->setAccessibleName(QStringLiteral("menu"));
  setAccessibleRole(view, QAccessible::PopupMenu);
  double x = 0;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    auto* button = new Button(ButtonType::Custom, view);
    button->setTitle(items_[i].title);
    button->setTitleColor(Qt::white);
    button->setTitleColor(QColor(255, 255, 255, 150), ControlStateHighlighted);
    button->titleLabel()->setFont(font);
    button->setAccessibleName(items_[i].title);
    setAccessibleRole(button, QAccessible::MenuItem);
    button->setFrame(makeRect(x, down ? 0 : kArrowHeight, widths[i], kItemHeight));
    const int index = static_cast<int>(i);
    button->addTarget(TouchUpInside, [this, index](Control*) { tapItem(index); });
    x += widths[i];
  }
  addSubview(window, view);
  view->setFrame(makeRect(left, top, total, height));
  view->raise();
  view->show();
  view_ = view;
  shownDirection_ = down ? MenuArrowDirection::Down : MenuArrowDirection::Up;
  qApp->installEventFilter(this);
}

void MenuController::tapItem(int index) {
  if (!view_ || index < 0 || index >= static_cast<int>(items_.size())) return;
  // Copied, so the action stays valid even if running it replaces items_.
  const std::function<void()> action = items_[static_cast<std::size_t>(index)].action;
  hide();
  // The items act on what the target belongs to (a row of a screen): gone, they act on nothing.
  if (!targetView_) return;
  if (action) action();
}

void MenuController::hide() {
  qApp->removeEventFilter(this);
  if (view_) {
    View* view = view_;
    // Cleared first, so isMenuVisible is false at once and a second hide does nothing. Deletion
    // waits for the event loop because hide can run from one of the view's own buttons.
    view_ = nullptr;
    view->hide();
    view->deleteLater();
  }
}

bool MenuController::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress && view_) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // A press on the menu works its items; any other press hides it.
    if (widget && widget != view_ && !view_->isAncestorOf(widget)) hide();
  }
  // Returning false lets every press, including one that hides the menu, still reach its widget.
  return false;
}

}  // namespace ui
