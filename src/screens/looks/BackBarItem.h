#pragma once
#include <functional>

namespace ui {
class BarButtonItem;
class Screen;
}  // namespace ui

namespace screens {

// Puts the "new_nav_back" picture button, named "Back" for screen readers,
// on the left of the screen's bar. A tap runs `action`, or, given none, pops
// the screen from its navigation stack. Answers the item.
ui::BarButtonItem* installBackItem(ui::Screen* screen, std::function<void()> action = {});

}  // namespace screens
