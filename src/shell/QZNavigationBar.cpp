/*
 * Builds navigation bar buttons as custom ui::Button objects and wraps them in ui::BarButtonItem
 * where an item is wanted. Each button's width is the title's advance in the system font plus
 * padding, and its skin comes from stretchable images. The anonymous helpers make the button and
 * hook the optional action to TouchUpInside, measure text, and set an icon with its pressed
 * variant. The short overloads forward to the two three-argument builders, passing an empty
 * QString for the part they do not take. A title wins over an image, and with neither the button
 * keeps zero width.
 */
#include "shell/QZNavigationBar.h"

#include <QFontMetrics>

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"

namespace shell {

namespace {

int titleWidth(const QString& title, double fontSize) {
  return QFontMetrics(ui::systemFont(fontSize)).horizontalAdvance(title);
}

ui::Button* customButton(QZNavigationBar::Action action, double fontSize) {
  auto* button = new ui::Button(ui::ButtonType::Custom);
  button->titleLabel()->setFont(ui::systemFont(fontSize));
  // An empty std::function adds no target, so the button from navLightBlueBtnTitle does nothing on
  // a tap until the caller adds a target.
  if (action) button->addTarget(ui::TouchUpInside, [action](ui::Control*) { action(); });
  return button;
}

// The image (and its pressed variant) of an item without a title; false
// when there is no such image.
bool setIconImages(ui::Button* button, const QString& imageName) {
  // This is checked before anything is set, so a missing image leaves the button untouched and the
  // caller keeps its width at 0.
  if (imageName.isEmpty() || !ui::Image::exists(imageName)) return false;
  button->setImage(ui::Image::named(imageName), ui::ControlStateNormal);
  button->setImage(ui::Image::named(QZNavigationBar::pressedImageName(imageName)), ui::ControlStateHighlighted);
  button->setShowsTouchWhenHighlighted(true);
  return true;
}

}  // namespace

QString QZNavigationBar::pressedImageName(const QString& imageName) {
  // Names come with their ".png"; one without keeps all of its characters.
  const QString base = imageName.endsWith(QLatin1String(".png")) ? imageName.chopped(4) : imageName;
  return base + "_pressed.png";
}

ui::Button* QZNavigationBar::navLightBlueBtnTitle(const QString& title) {
  auto* button = customButton({}, 12);
  // The width is the text advance plus 20 points of padding; an empty title gives width 0, not a
  // bare 20-point button.
  const int width = title.isEmpty() ? 0 : titleWidth(title, 12) + 20;
  button->setFrame(QRect(0, 7, width, 31));
  button->setBackgroundImage(ui::Image::named("lightblue-button.png").stretchableImage(5, 15));
  button->setTitle(title);
  button->setTitleColor(Qt::white, ui::ControlStateNormal);
  button->setTitleColor(ui::colorWithHex("#859aba", 1), ui::ControlStateDisabled);
  button->setTitleEdgeInsets(ui::EdgeInsets{});
  return button;
}

ui::BarButtonItem* QZNavigationBar::navBackBtnWithTitle(const QString& title, const QString& imageName,
                                                        Action action) {
  ui::Button* button = customButton(std::move(action), 14);
  int width = 0;
  if (!title.isEmpty()) {
    // The title gets 28 points of padding, so a title 40 points wide gives a 68-point button; the
    // 6-point left title inset moves the text right of the arrow in the background.
    width = titleWidth(title, 14) + 28;
    button->setBackgroundImage(ui::Image::named("new_nav_back.png").stretchableImage(15, 8), ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateHighlighted);
    button->setTitleEdgeInsets(ui::EdgeInsets{0, 6, 0, 0});
  } else if (setIconImages(button, imageName)) {
    width = 40;
  }
  button->setFrame(QRect(0, 0, width, 29));
  return new ui::BarButtonItem(button);
}

ui::BarButtonItem* QZNavigationBar::navBackBtnWithTitle(const QString& title, Action action) {
  return navBackBtnWithTitle(title, QString(), std::move(action));
}

ui::BarButtonItem* QZNavigationBar::navBackBtnWithImgeName(const QString& imageName, Action action) {
  return navBackBtnWithTitle(QString(), imageName, std::move(action));
}

ui::BarButtonItem* QZNavigationBar::navBackBtnWithTarget(Action action) {
  // The back-arrow picture also serves as the icon, so its pressed state comes from
  // "new_nav_back_pressed.png".
  return navBackBtnWithTitle(QString(), "new_nav_back.png", std::move(action));
}

ui::BarButtonItem* QZNavigationBar::navBtnWithTitle(const QString& title, const QString& imageName, Action action) {
  ui::Button* button = customButton(std::move(action), 12);
  int width = 0;
  if (!title.isEmpty()) {
    width = titleWidth(title, 12) + 28;
    button->setBackgroundImage(ui::Image::named("nav_button.png").stretchableImage(4, 15), ui::ControlStateNormal);
    button->setBackgroundImage(ui::Image::named("nav_button_pressed.png").stretchableImage(4, 15),
                               ui::ControlStateHighlighted);
    button->setTitle(title, ui::ControlStateNormal);
    button->setTitle(title, ui::ControlStateHighlighted);
  } else if (setIconImages(button, imageName)) {
    width = 40;
  }
  button->setFrame(QRect(0, 0, width, 31));
  return new ui::BarButtonItem(button);
}

ui::BarButtonItem* QZNavigationBar::navBtnWithTitle(const QString& title, Action action) {
  // The two icons are read out by the title they stand for.
  for (const auto& [key, icon] : {std::pair{core::texts::kEdit, "nav_edit.png"}, std::pair{core::texts::kClear, "nav_clear.png"}}) {
    if (title != QString::fromUtf8(key)) continue;
    ui::BarButtonItem* item = navBtnWithTitle(QString(), icon, std::move(action));
    // An icon button shows no text, so the localized form of the same key becomes its accessible
    // name; the check skips an item built without a custom view.
    if (item->customView()) item->customView()->setAccessibleName(QString::fromStdString(platform::localized(key)));
    return item;
  }
  return navBtnWithTitle(title, QString(), std::move(action));
}

ui::BarButtonItem* QZNavigationBar::navBtnWithImageName(const QString& imageName, Action action) {
  return navBtnWithTitle(QString(), imageName, std::move(action));
}

}  // namespace shell
