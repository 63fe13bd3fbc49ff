/*
 * Builds the client's left and right bar-button items, each around one custom Button made by a
 * shared helper, and reads or rewrites that button's title afterwards. The two factories differ
 * only in the flag they pass to the helper. The flag picks the title colours, the font weight and
 * the side of a one-point title inset. The title helpers reach the button through the item's
 * customButton. They do nothing, or return an empty string, for a null item or an item without
 * one.
 */
#include "ui/NavBarItem.h"

#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Fonts.h"

namespace ui {

namespace {

Button* makeItemButton(const QString& title, const QString& imageName, std::function<void()> action, bool right) {
  auto* button = new Button(ButtonType::Custom);
  button->setFrame(QRect(0, 0, 60, 44));
  button->setContentMode(ContentMode::Center);
  button->setClipsToBounds(true);
  // An image name wins over the title: when both are given, only the image is set. When both are
  // empty, the button gets neither.
  if (!imageName.isEmpty()) {
    const Image image = Image::named(imageName);
    button->setImage(image, ControlStateNormal);
    button->setImage(image, ControlStateHighlighted);
  } else if (!title.isEmpty()) {
    button->setTitle(title, ControlStateNormal);
    button->setTitle(title, ControlStateHighlighted);
    if (right) {
      button->setTitleColor(QColor(31, 134, 224), ControlStateNormal);
      button->setTitleColor(QColor(31, 134, 224), ControlStateHighlighted);
      // Only the right item sets a disabled title colour; the left branch sets colours for the
      // normal and highlighted states only.
      QColor disabled = QColor::fromRgbF(0.9f, 0.9f, 0.9f, 0.6f);
      button->setTitleColor(disabled, ControlStateDisabled);
      button->setTitleEdgeInsets(EdgeInsets{0, 1, 0, 0});
      button->titleLabel()->setFont(boldSystemFont(15));
    } else {
      button->setTitleColor(Qt::white, ControlStateNormal);
      button->setTitleColor(Qt::white, ControlStateHighlighted);
      button->setTitleEdgeInsets(EdgeInsets{0, 0, 0, 1});
      button->titleLabel()->setFont(systemFont(15));
    }
    // Long titles shrink within the 60-point button, from 15 points down to no less than 11.
    button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
    button->titleLabel()->setMinimumFontSize(11);
  }
  // A null action adds no target, so taps on the button run nothing.
  if (action) button->addTarget(TouchUpInside, [action](Control*) { action(); });
  return button;
}

}  // namespace

BarButtonItem* leftBarButtonWithTitleImageName(const QString& title, const QString& imageName,
                                               std::function<void()> action) {
  return new BarButtonItem(makeItemButton(title, imageName, std::move(action), false));
}

BarButtonItem* rightBarButtonWithTitleImageName(const QString& title, const QString& imageName,
                                                std::function<void()> action) {
  return new BarButtonItem(makeItemButton(title, imageName, std::move(action), true));
}

void setCustomTitle(BarButtonItem* item, const QString& title) {
  if (Button* button = item ? item->customButton() : nullptr) {
    button->setTitle(title, ControlStateNormal);
    button->setTitle(title, ControlStateHighlighted);
  }
}

QString customTitle(const BarButtonItem* item) {
  Button* button = item ? item->customButton() : nullptr;
  // Reads the normal-state title; setCustomTitle writes the same string to both states, so either
  // would give the same result.
  return button ? button->titleForState(ControlStateNormal) : QString();
}

}  // namespace ui
