/*
 * Works out where a screen's content starts below the status and navigation bars. baseTopY reads
 * the bars' current state from the screen's window and navigation controller and passes it to the
 * general function.
 */
#include "ui/Coordinate.h"

#include "ui/Device.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace ui {

double baseTopYWithStatusBarHideNavigatonBarHide(const Screen* screen, bool statusBarHidden, bool navigationBarHidden) {
  // Systems older than 7 always give 0, whatever the bars.
  if (static_cast<float>(Device::systemVersion()) < 7.0f) return 0;
  const double status = statusBarHidden ? 0 : Device::kStatusBarHeight;
  NavigationController* navigation = screen ? screen->navigationController() : nullptr;
  if (!navigation) return status;
  // An opaque bar gives 0 even with the status bar shown; a translucent one with both bars shown
  // gives 20 + 44 = 64.
  if (!navigation->navigationBar()->isTranslucent()) return 0;
  return status + (navigationBarHidden ? 0 : Device::kNavigationBarHeight);
}

double baseTopY(const Screen* screen) {
  auto* window = screen ? qobject_cast<Window*>(screen->window()) : nullptr;
  const bool statusHidden = window ? window->isStatusBarHidden() : false;
  NavigationController* navigation = screen ? screen->navigationController() : nullptr;
  // With no navigation controller the bar is passed as hidden, but the general function returns
  // before reading it in that case.
  return baseTopYWithStatusBarHideNavigatonBarHide(screen, statusHidden,
                                                   navigation ? navigation->isNavigationBarHidden() : true);
}

}  // namespace ui
