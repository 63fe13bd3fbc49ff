/*
 * Pushes a screen onto the caller's navigation stack, or deletes it, so the caller must not use it
 * afterwards.
 */
#include "screens/looks/PushScreen.h"

#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens {

void pushScreen(ui::Screen& from, ui::Screen* screen) {
  ui::NavigationController* navigation = from.navigationController();
  if (!navigation) {
    delete screen;
    return;
  }
  screen->setHidesBottomBarWhenPushed(true);
  navigation->pushViewController(screen, true);
}

}  // namespace screens
