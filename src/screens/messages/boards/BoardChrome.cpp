/*
 * Adds the backdrop every board shares: the background image goes in first, so anything added
 * later draws over it, and the page dots are wired so every value change runs the caller's
 * callback.
 */
#include "screens/messages/boards/BoardChrome.h"

#include "screens/messages/labels/MessageArt.h"
#include "ui/ImageView.h"
#include "ui/PageControl.h"

namespace screens {

ui::PageControl* addBoardBackgroundAndDots(ui::View* board, std::function<void()> changed) {
  const int w = board->width(), h = board->height();
  auto* background = new ui::ImageView(messageImage("expressionBg.png"));
  background->setFrame(QRect(0, 0, w, h));
  board->addSubview(background);

  // With a 216-high board the dots span y 191 to 206; the board's own content is added later and
  // must be brought to the front if it overlaps them.
  auto* dots = new ui::PageControl(QRect(0, h - 25, w, 15), nullptr);
  ui::setAutoresizingMask(dots, ui::FlexibleLeftMargin | ui::FlexibleWidth);
  dots->setPageIndicatorTintColor(QColor(0xC9, 0xCD, 0xD3));
  dots->setCurrentPageIndicatorTintColor(QColor(0x5B, 0x63, 0x6E));
  dots->addTarget(ui::ValueChanged, [changed = std::move(changed)](ui::Control*) { changed(); });
  board->addSubview(dots);
  return dots;
}

}  // namespace screens
