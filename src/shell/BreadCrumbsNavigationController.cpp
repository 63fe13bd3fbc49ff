/*
 * Keeps two lists, folder names and their IDs, that are always edited together, and mirrors them
 * into a crumb bar on the screen at the top of the stack. Adding a folder, popping a folder
 * screen, popping to the root and tapping a crumb each change the lists and then call
 * reloadBreadCrumbs. That call finds the bar by its tag and creates, updates or removes it. The
 * controller is the delegate of every bar it creates.
 */
#include "shell/BreadCrumbsNavigationController.h"

#include <QMetaObject>

#include "ui/Device.h"

namespace shell {

BreadCrumbsNavigationController::BreadCrumbsNavigationController(ui::Screen* rootViewController, QWidget* parent)
    : QZNavigationViewController(rootViewController, parent) {}

bool BreadCrumbsNavigationController::isFolderScreen(const ui::Screen* screen) {
  if (!screen) return false;
  // By class name, subclasses included, so the shell needs no screen's header.
  for (const QMetaObject* m = screen->metaObject(); m; m = m->superClass()) {
    const QString name = QString::fromLatin1(m->className());
    // section("::", -1) keeps the part after the last "::", so a class inside a namespace still
    // matches.
    if (name.section("::", -1) == QLatin1String("EnterpriseContactsViewController")) return true;
  }
  return false;
}

void BreadCrumbsNavigationController::addBreadCrumbsDirName(const std::optional<QString>& name,
                                                           const QString& dirID) {
  // Only a repeat of the last ID is ignored. An ID that appears earlier in the trail is added
  // again.
  if (!mItemKeys_.isEmpty() && mItemKeys_.last() == dirID) return;
  mItemKeys_.append(dirID);
  mItems_.append(name.value_or(QString()));
  reloadBreadCrumbs();
}

void BreadCrumbsNavigationController::breadStartWithName(const QString& name) {
  mItemKeys_.prepend(name);
  mItems_.prepend(name);
}

BreadCrumbsNavigation* BreadCrumbsNavigationController::breadCrumbsBar() const {
  ui::Screen* top = topViewController();
  return top ? qobject_cast<BreadCrumbsNavigation*>(ui::viewWithTag(top, BreadCrumbsNavigation::kTag)) : nullptr;
}

void BreadCrumbsNavigationController::reloadBreadCrumbs() {
  ui::Screen* top = topViewController();
  if (!top) return;
  BreadCrumbsNavigation* bar = breadCrumbsBar();
  if (mItems_.isEmpty()) {
    if (bar) {
      ui::removeFromSuperview(bar);
      bar->deleteLater();
    }
    return;
  }
  if (bar) {
    bar->reloadBreadCrumbsWithArray(mItems_);
    return;
  }
  // Made once per top screen, spanning the screen width, with the controller as its delegate.
  // Later reloads find it by its tag.
  bar = new BreadCrumbsNavigation(QRect(0, 0, ui::Device::kScreenWidth, BreadCrumbsNavigation::kHeight), mItems_,
                                  this);
  bar->setTag(BreadCrumbsNavigation::kTag);
  ui::addSubview(top, bar);
  bar->raise();
  bar->show();
}

ui::Screen* BreadCrumbsNavigationController::popViewController(bool animated) {
  // Decided before the pop, while topViewController is still the folder screen being left. A stack
  // of one screen drops no crumb.
  const bool dropsCrumb = viewControllers().size() > 1 && !mItems_.isEmpty() && isFolderScreen(topViewController());
  if (dropsCrumb) {
    mItemKeys_.removeLast();
    mItems_.removeLast();
  }
  ui::Screen* popped = QZNavigationViewController::popViewController(animated);
  // Redrawn on the screen that is now on top, so it shows the trail as it is.
  if (dropsCrumb) reloadBreadCrumbs();
  return popped;
}

std::vector<ui::Screen*> BreadCrumbsNavigationController::popToRootViewController(bool animated) {
  // Only when the root screen is a folder screen is the trail cut to its first crumb. Otherwise it
  // is left as it is.
  const bool trims =
      viewControllers().size() >= 2 && mItems_.size() >= 2 && isFolderScreen(viewControllers().front());
  if (trims) {
    mItemKeys_ = mItemKeys_.mid(0, 1);
    mItems_ = mItems_.mid(0, 1);
  }
  auto popped = QZNavigationViewController::popToRootViewController(animated);
  if (trims) reloadBreadCrumbs();
  return popped;
}

void BreadCrumbsNavigationController::selectItemWithTitle(int index, const QString&) {
  if (index < 0 || index >= mItems_.size()) return;
  // For names A to E and index 2, the lists keep A, B and C, and the stack goes back to its third
  // screen if it has one.
  mItemKeys_ = mItemKeys_.mid(0, index + 1);
  mItems_ = mItems_.mid(0, index + 1);
  // The trail and the stack can differ in depth: go back only to a screen
  // that is there.
  const auto& stack = viewControllers();
  if (index < static_cast<int>(stack.size())) QZNavigationViewController::popToViewController(stack[index], true);
  reloadBreadCrumbs();
}

}  // namespace shell
