#pragma once

namespace ui {

class BarButtonItem;
class NavigationController;
class Screen;

// Custom views put straight onto the navigation bar for a screen, kept in
// the screen's customInfo under "LeftNavBarKey" and "RightNavBarKey". The
// screen owns the items; a replaced or cleared item is deleted. The views
// are on the bar only while their screen is the top of its navigation
// controller (so a popped screen never leaves a view behind that acts on it).
inline constexpr const char* kLeftNavBarKey = "LeftNavBarKey";
inline constexpr const char* kRightNavBarKey = "RightNavBarKey";

// The left view keeps its bounds' origin and width and takes the bar's
// height; the right one is placed against the bar's right edge with a
// flexible left margin. nullptr clears the side.
void setLeftNavBarItem(Screen* screen, BarButtonItem* item);
void setRightNavBarItem(Screen* screen, BarButtonItem* item);
BarButtonItem* leftNavBarItem(const Screen* screen);
BarButtonItem* rightNavBarItem(const Screen* screen);

// Put the screen's custom views on its controller's bar, or take them off.
void showCustomBarViews(NavigationController* navigation, Screen* screen);
void hideCustomBarViews(NavigationController* navigation, Screen* screen);

}  // namespace ui
