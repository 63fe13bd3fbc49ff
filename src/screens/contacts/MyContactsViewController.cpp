/*
 * Roots the personal contacts screen under the slide menu. A left bar button anchors the top view
 * to the right, and the pan gesture is added as the screen appears and removed as it disappears.
 */
#include "screens/contacts/MyContactsViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationItem.h"
#include "ui/SlidingContainer.h"

namespace screens {

MyContactsViewController::MyContactsViewController(QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kMenuPersonal)), parent) {
  setObjectName("MyContactsViewController");
  // When the bar item has a custom button, that button gets an object name and a localized
  // accessible name.
  ui::BarButtonItem* menu = ui::leftBarButtonWithTitleImageName({}, "new_nav_menu", [this] { actionShowSideMenu(); });
  if (ui::Button* button = menu->customButton()) {
    button->setObjectName("menuButton");
    button->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kMenu)));
  }
  navigationItem()->setLeftBarButtonItem(menu);
}

void MyContactsViewController::actionShowSideMenu() {
  // Without a sliding container, the button does nothing.
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->anchorTopViewToRight(true);
}

void MyContactsViewController::viewWillAppear(bool animated) {
  shell::RootScreen::viewWillAppear(animated);
  // Added on each appearance and removed on each disappearance, so dragging opens the menu only
  // while this screen shows; both calls are skipped without a sliding container.
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->addPanGestureToView();
}

void MyContactsViewController::viewWillDisappear(bool animated) {
  shell::RootScreen::viewWillDisappear(animated);
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->removePanGestureFromView();
}

}  // namespace screens
