/*
 * Draws the page control's dots as pictures: each time the page is set, every dot gets its old
 * tagged image view replaced by a new one, and the dot whose index equals the current page gets
 * activeImage_ while the rest get inactiveImage_.
 */
#include "ui/GrayPageControl.h"

#include "ui/ImageView.h"

namespace ui {

GrayPageControl::GrayPageControl(const QRect& frame, QWidget* parent)
    : PageControl(frame, parent),
      activeImage_(Image::named("inactive_page_image")),
      inactiveImage_(Image::named("active_page_image")) {
  // The images are the dots; the plain dots underneath stay clear.
  setPageIndicatorTintColor(Qt::transparent);
  setCurrentPageIndicatorTintColor(Qt::transparent);
  // Runs this class's override, so the dot images are in place from the start.
  setCurrentPage(1);
}

void GrayPageControl::setCurrentPage(int page) {
  PageControl::setCurrentPage(page);
  updateDots();
}

void GrayPageControl::updateDots() {
  const std::vector<QWidget*> dots = subviews();
  if (dots.empty()) return;
  for (size_t i = 0; i < dots.size(); ++i) {
    QWidget* dot = dots[i];
    // Removing the image views added earlier, found by tag, keeps repeated calls from stacking
    // images in a dot; other children of the dot stay.
    for (QWidget* old : subviewsOf(dot)) {
      const int tag = tagOf(old);
      if (tag == kActiveTag || tag == kInactiveTag) delete old;
    }
    const bool current = static_cast<int>(i) == currentPage();
    auto* image = new ImageView(current ? activeImage_ : inactiveImage_, nullptr);
    image->setTag(current ? kActiveTag : kInactiveTag);
    ui::addSubview(dot, image);
  }
}

}  // namespace ui
