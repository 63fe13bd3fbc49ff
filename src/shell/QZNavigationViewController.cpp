/*
 * Extends the kit's navigation controller with the client's bar background and with helpers that
 * put a screen's left and right custom views onto the bar or take them off. Pushing gives each
 * screen an empty left item first, so the bar draws no back button of its own. The show and hide
 * helpers add or remove views directly. They go through a CKAnimation step only when animated is
 * true and an anchor view exists. animationing_ is reset whenever the controller appears or
 * disappears.
 */
#include "shell/QZNavigationViewController.h"

#include "ui/BarButtonItem.h"
#include "ui/CKAnimation.h"
#include "ui/CustomBarViews.h"
#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"

namespace shell {

QZNavigationViewController::QZNavigationViewController(ui::Screen* rootViewController, QWidget* parent)
    : ui::NavigationController(rootViewController, parent) {}

void QZNavigationViewController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  const char* name = ui::Device::isOSSeven() ? "new_nav_top7" : "new_nav_top6";
  navigationBar()->setBackgroundImage(ui::Image::named(name).stretchableImage(5, 0));
}

void QZNavigationViewController::viewDidAppear(bool animated) {
  ui::NavigationController::viewDidAppear(animated);
  animationing_ = false;
}

void QZNavigationViewController::viewDidDisappear(bool animated) {
  ui::NavigationController::viewDidDisappear(animated);
  animationing_ = false;
}

void QZNavigationViewController::pushViewController(ui::Screen* screen, bool animated) {
  // A null screen is ignored rather than handed to the base.
  if (!screen) return;
  // An empty left item keeps the bar's own back button away; a screen that
  // wants one puts a custom left view on the bar.
  auto* empty = new QWidget;
  empty->resize(0, 0);
  screen->navigationItem()->setLeftBarButtonItem(new ui::BarButtonItem(empty));
  // The base takes the leaving screen's bar views off and puts the pushed
  // screen's on.
  ui::NavigationController::pushViewController(screen, animated);
}

void QZNavigationViewController::_backBtnPressed() { popViewController(true); }

void QZNavigationViewController::showNavBarButtonsForViewController(ui::Screen* screen, bool animated) {
  if (!screen) return;
  // Without animation, the kit's showCustomBarViews places the views at once. With animation, each
  // item's view is first added through showViewInNavBar, and showCustomBarViews then runs as well.
  if (!animated) {
    ui::showCustomBarViews(this, screen);
    return;
  }
  for (ui::BarButtonItem* item : {ui::leftNavBarItem(screen), ui::rightNavBarItem(screen)}) {
    if (item) showViewInNavBar(item->customView(), animated);
  }
  ui::showCustomBarViews(this, screen);
}

void QZNavigationViewController::hideNavBarButtonsForViewController(ui::Screen* screen, bool animated) {
  if (!screen) return;
  for (ui::BarButtonItem* item : {ui::leftNavBarItem(screen), ui::rightNavBarItem(screen)}) {
    if (item) hideViewInNavBar(item->customView(), animated);
  }
}

void QZNavigationViewController::showViewInNavBar(QWidget* view, bool animated) {
  if (!view) return;
  auto step = [this, view] { ui::addSubview(navigationBar(), view); };
  // With no anchor view in mRightView_ there is nothing to animate on, so the view is added at
  // once even when animated is true.
  if (!animated || !mRightView_) {
    step();
    return;
  }
  ui::CKAnimation::startAnimationWithAnimationType(mRightView_, "fade", "push", {}, step);
}

void QZNavigationViewController::hideViewInNavBar(QWidget* view, bool animated) {
  if (!view) return;
  auto step = [view] { ui::removeFromSuperview(view); };
  if (!animated || !mRightView_) {
    step();
    return;
  }
  ui::CKAnimation::startAnimationWithAnimationType(mRightView_, "fade", "push", {}, step);
}

}  // namespace shell
