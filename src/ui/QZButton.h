#pragma once
#include <QString>

namespace ui {

class Button;

// Factories of the client's custom buttons.
class QZButton {
 public:
  // A custom button in the skin of the type (see addBackgroundWithTitle).
  static Button* buttonWithTypeTitle(unsigned type, const QString& title);
  // A custom button showing the named image; type 9 also centres it.
  static Button* buttonWithTypeWithImageName(int type, const QString& imageName);
};

}  // namespace ui
