#pragma once
#include <QColor>
#include <QString>
#include <string>

namespace ui {
class Button;
class Screen;
class View;
}  // namespace ui

namespace screens::group_looks {

// The lists' background and the grey of a touched row.
inline const QColor kBackground(250, 250, 250);
inline const QColor kSelectedRow(235, 235, 235);

inline QString qs(const std::string& text) { return QString::fromStdString(text); }
QString localizedText(const char* key);
// A new view of the touched-row grey.
ui::View* selectedBackground();
// The blue main button: "QZButton_Custom" normal, "QZButton_Select"
// highlighted, "QZButton_Disable" disabled, stretched with 5-point caps.
void styleBlueButton(ui::Button* button, const QString& title);

}  // namespace screens::group_looks
