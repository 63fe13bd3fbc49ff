/*
 * Styles a button as the blue main button, with the same title shown and read out by
 * accessibility.
 */
#include "screens/groups/GroupLooks.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace screens::group_looks {

void styleBlueButton(ui::Button* button, const QString& title) {
  button->setTitle(title);
  button->setAccessibleName(title);
  button->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
  button->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5), ui::ControlStateHighlighted);
  button->setBackgroundImage(ui::Image::named("QZButton_Disable").stretchableImage(5, 5), ui::ControlStateDisabled);
  button->setTitleColor(Qt::white);
  // White in the disabled state too, so only the background image shows that the button is
  // disabled.
  button->setTitleColor(Qt::white, ui::ControlStateDisabled);
}

}  // namespace screens::group_looks
