#pragma once
#include "ui/Button.h"

namespace screens {

// One key of the face keyboard, carrying its face number.
class FaceButton : public ui::Button {
  Q_OBJECT
 public:
  explicit FaceButton(QWidget* parent = nullptr) : Button(ui::ButtonType::Custom, parent) {}
  int buttonIndex = 0;
};

}  // namespace screens
