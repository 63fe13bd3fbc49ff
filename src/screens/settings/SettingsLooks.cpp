/*
 * Gives the settings screens their dark grey text colour and styles their wide confirm button,
 * with one stretchable background for each button state and a bold white title on a dark grey
 * shadow.
 */
#include "screens/settings/SettingsLooks.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/Fonts.h"
#include "ui/NavBarItem.h"
#include "ui/Screen.h"

namespace screens::settingslooks {

QColor textColor() { return ui::colorWithHex("#333333", 1.0); }

void styleConfirmButton(ui::Button* button, const QString& title, double fontSize) {
  button->setBackgroundImage(ui::Image::named("QZButton_Custom").stretchableImage(5, 5));
  // Pressed and disabled each get a picture of their own. With no state given, the first one is
  // the button's normal look.
  button->setBackgroundImage(ui::Image::named("QZButton_Select").stretchableImage(5, 5), ui::ControlStateHighlighted);
  button->setBackgroundImage(ui::Image::named("Button").stretchableImage(5, 5), ui::ControlStateDisabled);
  button->setTitle(title);
  button->setTitleColor(Qt::white);
  button->setTitleShadowColor(Qt::darkGray);
  button->titleLabel()->setFont(ui::boldSystemFont(fontSize));
  // The accessible name is the title itself, so a screen reader says the words that are drawn.
  button->setAccessibleName(title);
}

}  // namespace screens::settingslooks
