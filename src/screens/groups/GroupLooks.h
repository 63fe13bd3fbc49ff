#pragma once
#include <QColor>
#include <QString>

#include "screens/looks/LocalizedText.h"

namespace ui {
class Button;
class Screen;
class View;
}  // namespace ui

namespace screens::group_looks {

// The lists' background.
inline const QColor kBackground(250, 250, 250);

// The blue main button: "QZButton_Custom" normal, "QZButton_Select"
// highlighted, "QZButton_Disable" disabled, stretched with 5-point caps.
void styleBlueButton(ui::Button* button, const QString& title);

}  // namespace screens::group_looks
