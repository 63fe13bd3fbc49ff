#pragma once
#include <functional>

namespace ui {
class PageControl;
class View;
}  // namespace ui

namespace screens {

// The dress the sticker keyboard and the emoji panel share: the board
// background ("expressionBg.png") over the whole view and plain page dots
// 25 points above its bottom edge, following its width; a tap on the dots
// runs `changed`.
ui::PageControl* addBoardBackgroundAndDots(ui::View* board, std::function<void()> changed);

}  // namespace screens
