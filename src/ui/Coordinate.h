#pragma once

namespace ui {

class Screen;

// Where a screen's content starts below the bars: 0 before system version 7;
// otherwise, without a navigation controller, 0 or 20 (status bar hidden or
// not); under an opaque navigation bar 0; under a translucent one the status
// bar's 20 (when shown) plus the bar's 44 (when shown).
double baseTopYWithStatusBarHideNavigatonBarHide(const Screen* screen, bool statusBarHidden, bool navigationBarHidden);
// The same with the window's status bar and the navigation controller's bar
// as they are now (the bar counts as hidden when there is no controller).
double baseTopY(const Screen* screen);

}  // namespace ui
