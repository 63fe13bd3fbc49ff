#pragma once

namespace ui {
class Screen;
}  // namespace ui

namespace screens {

// Pushes `screen` onto the navigation stack `from` is on, hiding the tab bar
// so the pushed screen's bottom area (a download button, "Confirm") stays
// clear of it. Off any stack, `screen` is deleted.
void pushScreen(ui::Screen& from, ui::Screen* screen);

}  // namespace screens
