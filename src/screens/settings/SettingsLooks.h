#pragma once
#include <QColor>
#include <QString>
#include <functional>

namespace ui {
class Button;
class Screen;
}  // namespace ui

namespace screens::settingslooks {

// The settings-type screens' common look: a light grey page, dark grey
// texts, and the picture-only back item on the left of the bar.
inline const QColor kBackground(250, 250, 250);
QColor textColor();  // "#333333"
// The wide blue "Confirm"-style button: stretchable "QZButton_Custom",
// "QZButton_Select" when pressed, "Button" when disabled; bold white title.
void styleConfirmButton(ui::Button* button, const QString& title, double fontSize);

}  // namespace screens::settingslooks
