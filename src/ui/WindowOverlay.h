#pragma once

namespace ui {

// A view laid over the screens of a window for the session that opened it:
// a picture viewer, an alert, an action sheet, the edit menu, a progress
// notice. When the account ends the window closes every one of them.
class WindowOverlay {
 public:
  virtual ~WindowOverlay() = default;
  // Goes at once, out of the window, telling no one and acting on nothing.
  virtual void closeOverlay() = 0;
};

}  // namespace ui
