#pragma once
#include <QString>
#include <functional>

namespace ui {
class BarButtonItem;
class Button;
}  // namespace ui

namespace shell {

// Bar buttons in the style of the client's navigation bars: custom buttons
// skinned from stretchable images, running `action` on a tap.
class QZNavigationBar {
 public:
  using Action = std::function<void()>;

  // A light-blue 31-point button fitted to its title (system font 12).
  static ui::Button* navLightBlueBtnTitle(const QString& title);

  // Back items, 29 points high: with a title the back-arrow background
  // fitted to it; else the named image (40 wide) with its "_pressed" variant;
  // else an empty button.
  static ui::BarButtonItem* navBackBtnWithTitle(const QString& title, const QString& imageName, Action action);
  static ui::BarButtonItem* navBackBtnWithTitle(const QString& title, Action action);
  static ui::BarButtonItem* navBackBtnWithImgeName(const QString& imageName, Action action);
  static ui::BarButtonItem* navBackBtnWithTarget(Action action);

  // Plain items, 31 points high, the same way with the "nav_button" skin.
  static ui::BarButtonItem* navBtnWithTitle(const QString& title, const QString& imageName, Action action);
  // "编辑" and "清空" are drawn as their icons; other titles as text.
  static ui::BarButtonItem* navBtnWithTitle(const QString& title, Action action);
  static ui::BarButtonItem* navBtnWithImageName(const QString& imageName, Action action);

  // The highlighted variant's name: "a.png" gives "a_pressed.png".
  static QString pressedImageName(const QString& imageName);
};

}  // namespace shell
