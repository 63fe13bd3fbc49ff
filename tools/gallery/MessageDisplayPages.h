#pragma once
#include <QString>
#include <functional>

namespace ui {
class NavigationController;
class Screen;
}  // namespace ui

namespace gallery {

// The message display's pages of the gallery: the face label, the rich-text
// builder's label types and the expression and emoji boards.

// The root page of the gallery's message display tab.
ui::Screen* messageDisplayRoot();

// Shows each page in turn on `nav` (whose root is messageDisplayRoot) and
// calls `shoot` with its name while it is shown.
void shootMessageDisplayPages(ui::NavigationController* nav, const std::function<void(const QString&)>& shoot);

}  // namespace gallery
