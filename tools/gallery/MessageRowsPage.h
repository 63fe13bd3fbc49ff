#pragma once
#include <QString>
#include <functional>

namespace ui {
class NavigationController;
class Screen;
}  // namespace ui

namespace gallery {

// The message rows: every kind in both directions, in a single chat and in
// a group, with their loading and failed states, Copy on a long press and
// the voice animation on a tap.
ui::Screen* makeMessageRowsPage();

// Pushes the rows page on `nav` and calls `shoot` with a name for each
// screenful ("rows" with the Copy menu shown, then "rows-2", ...).
void shootMessageRowsPage(ui::NavigationController* nav, const std::function<void(const QString&)>& shoot);

}  // namespace gallery
