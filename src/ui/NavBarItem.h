#pragma once
#include <QString>
#include <functional>

namespace ui {

class BarButtonItem;

// Bar-button items of the client: a 60 x 44 custom button, content centred
// and clipped. With an image name the button shows that image (normal and
// pressed) and the title is not used; otherwise the title. The left item's
// title is white in system font 15, the right item's RGB(31, 134, 224) in
// bold 15 (white 0.9 at alpha 0.6 when disabled); both shrink to fit down to
// 11 points. The action runs on a tap.
BarButtonItem* leftBarButtonWithTitleImageName(const QString& title, const QString& imageName,
                                               std::function<void()> action);
BarButtonItem* rightBarButtonWithTitleImageName(const QString& title, const QString& imageName,
                                                std::function<void()> action);

// The item's button title for the normal and the highlighted state, and back.
void setCustomTitle(BarButtonItem* item, const QString& title);
QString customTitle(const BarButtonItem* item);

}  // namespace ui
