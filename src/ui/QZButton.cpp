/*
 * Makes custom-type buttons: one skinned with a title through addBackgroundWithTitle, and one
 * showing a named image whose placement type 9 sets to centred.
 */
#include "ui/QZButton.h"

#include "ui/Button.h"
#include "ui/ButtonBackground.h"

namespace ui {

Button* QZButton::buttonWithTypeTitle(unsigned type, const QString& title) {
  auto* button = new Button(ButtonType::Custom);
  addBackgroundWithTitle(button, type, title);
  return button;
}

Button* QZButton::buttonWithTypeWithImageName(int type, const QString& imageName) {
  auto* button = new Button(ButtonType::Custom);
  button->setImage(Image::named(imageName), ControlStateNormal);
  // Any other type value leaves the default content modes.
  if (type == 9) {
    button->setContentMode(ContentMode::Center);
    button->imageView()->setContentMode(ContentMode::Center);
  }
  return button;
}

}  // namespace ui
