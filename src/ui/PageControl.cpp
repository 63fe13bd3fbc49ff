/*
 * Keeps one dot subview per page in step with the page count. setNumberOfPages adds or deletes
 * dots, clamps the current page, lays the dots out and recolours them. refreshDots lights the
 * current dot and sets the name a screen reader speaks. A release inside the control, after a
 * press on it, steps one page toward the side tapped and sends ValueChanged.
 */
#include "ui/PageControl.h"

#include <QMouseEvent>
#include <QPointer>

#include "platform/LocalizedStrings.h"

namespace ui {

namespace {
// What a screen reader says of the dots: the page shown and the pages.
constexpr const char* kPageOf = "Page %1 of %2";
}  // namespace

PageControl::PageControl(QWidget* parent) : Control(parent) { setUserInteractionEnabled(true); }

PageControl::PageControl(const QRect& frame, QWidget* parent) : PageControl(parent) { setFrame(frame); }

void PageControl::setNumberOfPages(int pages) {
  // Negative counts are taken as 0; dots are then added or deleted at the end until there is one
  // per page.
  pages = std::max(0, pages);
  while (static_cast<int>(dots_.size()) < pages) {
    auto* dot = new View(this);
    dot->setCornerRadius(kDotSize / 2.0);
    dot->setUserInteractionEnabled(false);
    dot->show();
    dots_.push_back(dot);
  }
  while (static_cast<int>(dots_.size()) > pages) {
    delete dots_.back();
    dots_.pop_back();
  }
  pages_ = pages;
  // The current page is pulled back into range: page 5 with 3 pages becomes 2, and any page
  // becomes 0 when there are no pages.
  if (current_ >= pages_) current_ = std::max(0, pages_ - 1);
  // Re-applies the stored flag, so visibility follows the new count.
  setHidesForSinglePage(hidesForSinglePage_);
  layoutSubviews();
  refreshDots();
}

void PageControl::setCurrentPage(int page) {
  // Without pages yet the page is kept as asked; setNumberOfPages brings it
  // into range.
  current_ = pages_ > 0 ? std::clamp(page, 0, pages_ - 1) : std::max(0, page);
  refreshDots();
}

void PageControl::setHidesForSinglePage(bool hides) {
  hidesForSinglePage_ = hides;
  setVisible(!(hides && pages_ <= 1) && !isViewHidden(this));
}

void PageControl::setPageIndicatorTintColor(const QColor& color) {
  dotColor_ = color;
  refreshDots();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor& color) {
  currentColor_ = color;
  refreshDots();
}

void PageControl::refreshDots() {
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    dots_[i]->setBackgroundColor(i == current_ ? currentColor_ : dotColor_);
  }
  // Empty when there are no pages; otherwise the localized text with the 1-based page, so current
  // 1 of 4 pages reads as page 2 of 4.
  setAccessibleName(pages_ > 0 ? QString::fromStdString(platform::localized(kPageOf)).arg(current_ + 1).arg(pages_)
                               : QString());
}

void PageControl::layoutSubviews() {
  // The row is centred: with 4 pages it spans 3 * 16 + 7 = 55, so in a 100-wide control x0 = 22
  // and the dots start at 22, 38, 54 and 70.
  const int total = pages_ > 0 ? (pages_ - 1) * kDotSpacing + kDotSize : 0;
  const int x0 = (width() - total) / 2;
  const int y = (height() - kDotSize) / 2;
  for (int i = 0; i < static_cast<int>(dots_.size()); ++i) {
    dots_[i]->setFrame(QRect(x0 + i * kDotSpacing, y, kDotSize, kDotSize));
  }
}

void PageControl::mouseReleaseEvent(QMouseEvent* event) {
  // Read before Control's handler runs, so the check sees the state the press left.
  const bool wasPressed = isHighlighted();
  Control::mouseReleaseEvent(event);
  if (!wasPressed || pages_ < 2 || !rect().contains(event->position().toPoint())) return;
  // There is a dot for every page once pages_ >= 2, so current_ indexes a real dot; a tap left of
  // its centre goes back a page.
  const double centre = dots_.empty() ? width() / 2.0 : dots_[current_]->geometry().center().x();
  const int next = event->position().x() < centre ? current_ - 1 : current_ + 1;
  // There is no wrap-around at the first or last page.
  if (next < 0 || next >= pages_) return;
  // Through the overridable setter, so subclasses that dress the dots follow.
  setCurrentPage(next);
  sendActionsForControlEvents(ValueChanged);
}

}  // namespace ui
