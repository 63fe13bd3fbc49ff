/*
 * Makes a screen's left back item and puts it on the bar, defaulting its tap to popping the
 * screen's navigation stack.
 */
#include "screens/looks/BackBarItem.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens {

ui::BarButtonItem* installBackItem(ui::Screen* screen, std::function<void()> action) {
  if (!action)
    action = [screen] {
      // The navigation controller is looked up at tap time, not now; if the screen is on no stack
      // by then, the tap does nothing.
      if (ui::NavigationController* navigation = screen->navigationController()) navigation->popViewController(true);
    };
  ui::BarButtonItem* back = ui::leftBarButtonWithTitleImageName({}, "new_nav_back", std::move(action));
  // An item made without a custom button gets no object name and no accessible name.
  if (ui::Button* button = back->customButton()) {
    button->setObjectName("backButton");
    button->setAccessibleName(QString::fromStdString(platform::localized(core::texts::kBack)));
  }
  ui::setLeftNavBarItem(screen, back);
  return back;
}

}  // namespace screens
