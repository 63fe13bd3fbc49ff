/*
 * Small lookups shared by the hidden modes. messagesTab, shownChat and settingsLogOutButton walk
 * from the window's main tab screen to a tab's navigation stack. They answer null before the main
 * screen exists, or when the screen they reach is of another type.
 */
#include "app/HiddenRunSteps.h"

#include <QApplication>
#include <QDir>

#include "app/DesktopWindow.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/settings/PersonCenterViewController.h"
#include "shell/MainTabViewController.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"

namespace app {

ui::NavigationController* messagesTab(DesktopWindow& window) {
  shell::MainTabViewController* main = window.mainScreen();
  return main ? main->navigationControllerAt(0) : nullptr;
}

ui::Button* settingsLogOutButton(DesktopWindow& window) {
  shell::MainTabViewController* main = window.mainScreen();
  if (!main) return nullptr;
  // Selecting index 3 first brings the settings tab to the front before its stack's root screen is
  // read.
  main->setSelectedIndex(3);
  ui::NavigationController* settings = main->navigationControllerAt(3);
  auto* centre = settings && !settings->viewControllers().empty()
                     ? qobject_cast<screens::PersonCenterViewController*>(settings->viewControllers().front())
                     : nullptr;
  return centre ? centre->logoutButton() : nullptr;
}

void tap(ui::Button* button) { button->sendActionsForControlEvents(ui::TouchUpInside); }

screens::ChatDetailViewController* shownChat(DesktopWindow& window) {
  auto* nav = messagesTab(window);
  return nav ? qobject_cast<screens::ChatDetailViewController*>(nav->topViewController()) : nullptr;
}

bool saveWindow(DesktopWindow& window, const QString& folder, const QString& name) {
  if (folder.isEmpty()) return true;
  QApplication::processEvents();
  // mkpath also succeeds when the folder already exists; a failed grab save answers false.
  return QDir().mkpath(folder) && window.grab().save(QDir(folder).absoluteFilePath(name));
}

}  // namespace app
