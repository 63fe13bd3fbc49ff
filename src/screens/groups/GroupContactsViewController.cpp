/*
 * Shows the chat groups as a root screen titled with the menu's group text, and allows the slide
 * menu's drag gesture only while the screen is visible.
 */
#include "screens/groups/GroupContactsViewController.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/SlidingContainer.h"

namespace screens {

GroupContactsViewController::GroupContactsViewController(QWidget* parent)
    : shell::RootScreen(QString::fromStdString(platform::localized(core::texts::kMenuGroup)), parent) {
  setObjectName("GroupContactsViewController");
}

void GroupContactsViewController::viewWillAppear(bool animated) {
  shell::RootScreen::viewWillAppear(animated);
  // The drag gesture is added on each appearance and removed in viewWillDisappear, so it never
  // outlives the screen's visibility.
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->addPanGestureToView();
}

void GroupContactsViewController::viewWillDisappear(bool animated) {
  shell::RootScreen::viewWillDisappear(animated);
  if (ui::SlidingContainer* sliding = slidingViewController()) sliding->removePanGestureFromView();
}

}  // namespace screens
