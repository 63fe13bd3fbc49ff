#pragma once

namespace ui {
class View;
}  // namespace ui

namespace screens {

// A new view of the grey a touched list row shows, for a cell's selected
// background.
ui::View* selectedBackground();

}  // namespace screens
