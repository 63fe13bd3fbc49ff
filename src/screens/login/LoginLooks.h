#pragma once
#include <QColor>
#include <QRect>
#include <QString>

class QWidget;

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

namespace screens::loginlooks {

// The look the login and server settings screens share.
inline const QColor kBackground(250, 250, 250);
// "#333333", the screens' text colour.
QColor textColor();

// The dark band across the top with the program's icon and a caption under
// it; `band` is the band's colour.
ui::View* makeHeaderBand(QWidget* parent, const QRect& frame, const QColor& band, const QString& caption);
// A white entry box with rounded corners ("TableCellBg_Bottom" stretched).
ui::View* makeFieldBox(QWidget* parent, const QRect& frame);
// The blue button ("QZButton_Custom", pressed "QZButton_Select"), bold
// 15-point white title.
void styleMainButton(ui::Button* button, const QString& title);
// The grey button ("QZButton_grayCustom", pressed "QZButton_Select"),
// title in the text colour and white while pressed.
void styleSecondButton(ui::Button* button, const QString& title);
// The version line at the bottom: "V" and the client's version.
ui::Label* makeVersionLabel(QWidget* parent, const QRect& frame);

}  // namespace screens::loginlooks
