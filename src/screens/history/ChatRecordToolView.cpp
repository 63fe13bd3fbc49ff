/*
 * Builds the page bar's five controls on a grid fixed by the width it is given, with its height
 * forced to `kHeight`. `makeButton` gives each button its tag, accessible name and the "1" picture
 * of its family. Its owner later swaps in the "2" picture and turns off interaction for buttons
 * that do not act. `buttonTakingFocusFor` then finds which button of a rebuilt bar should take
 * over a focused one.
 */
#include "screens/history/ChatRecordToolView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "screens/looks/LocalizedText.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

namespace screens {

namespace {

// The bar is cut into a grid of twentieths of its width and fifths of its
// height: each button and the label are two columns by three rows, one row
// down, at columns 1, 5, 9, 13 and 17.
QRect gridFrame(float unitX, float unitY, int column) {
  // For a 320-wide bar, u = 16 and v = 9, so column 9 gives x 144, y 9, width 32 and height 27.
  // Column 17 ends at 304, leaving one column free on each side.
  const float x = unitX * static_cast<float>(column);
  return QRect(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(unitY)),
               static_cast<int>(std::lround(2 * unitX)), static_cast<int>(std::lround(3 * unitY)));
}

}  // namespace

QString ChatRecordToolView::pictureFamily(int tag) {
  switch (tag) {
    case kFirstTag: return QStringLiteral("firstbtn");
    case kPreviousTag: return QStringLiteral("probtn");
    case kNextTag: return QStringLiteral("nextbtn");
    case kLastTag: return QStringLiteral("lastbtn");
    // Any tag other than the four gives an empty family, and so a picture name of "1" or "2"
    // alone.
    default: return {};
  }
}

ChatRecordToolView::ChatRecordToolView(const QRect& frame, QWidget* parent)
    : ui::View(QRect(frame.x(), frame.y(), frame.width(), kHeight), parent) {
  ui::setAutoresizingMask(this, ui::FlexibleTopMargin);
  setBackgroundColor(QColor(249, 249, 249));
  // The grid is taken from the given width, so a bar built before layout with the screen width
  // keeps that grid.
  const float u = static_cast<float>(frame.width()) / 20.0f;
  const float v = static_cast<float>(kHeight) / 5.0f;
  firstButton_ = makeButton(kFirstTag, localizedText(core::texts::kFirstPage), gridFrame(u, v, 1));
  nextButton_ = makeButton(kPreviousTag, localizedText(core::texts::kPreviousPage), gridFrame(u, v, 5));
  pageLable_ = new ui::Label(this);
  pageLable_->setFrame(gridFrame(u, v, 9));
  pageLable_->setTextAlignment(Qt::AlignCenter);
  proButton_ = makeButton(kNextTag, localizedText(core::texts::kNextPage), gridFrame(u, v, 13));
  lastButton_ = makeButton(kLastTag, localizedText(core::texts::kLastPage), gridFrame(u, v, 17));
}

ui::Button* ChatRecordToolView::buttonTakingFocusFor(int tag) const {
  // The array is in bar order, so "after" and "before" mean to the right and to the left.
  const std::array<ui::Button*, 4> buttons{firstButton_, nextButton_, proButton_, lastButton_};
  // A button acts only while both enabled and interactive. The owner switches off only
  // interaction, so that is what usually decides.
  const auto acts = [](const ui::Button* b) { return b->isEnabled() && b->isUserInteractionEnabled(); };
  const auto at = std::find_if(buttons.begin(), buttons.end(), [tag](const ui::Button* b) { return b->tag() == tag; });
  if (at == buttons.end()) return nullptr;
  if (const auto after = std::find_if(at, buttons.end(), acts); after != buttons.end()) return *after;
  // The reverse iterator of `at` starts at the button just before it. On the last page, for
  // example, next and last do not act, so the previous button is returned.
  const auto before = std::find_if(std::make_reverse_iterator(at), buttons.rend(), acts);
  return before != buttons.rend() ? *before : nullptr;
}

ui::Button* ChatRecordToolView::makeButton(int tag, const QString& accessibleName, const QRect& frame) {
  auto* button = new ui::Button(ui::ButtonType::Custom, this);
  button->setFrame(frame);
  button->setTag(tag);
  // New buttons always start with the enabled picture, and the owner swaps it for disabled ones.
  button->setBackgroundImage(ui::Image::named(pictureFamily(tag) + "1"));
  button->setAccessibleName(accessibleName);
  return button;
}

}  // namespace screens
