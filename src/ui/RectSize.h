#pragma once
#include <QFont>
#include <QSizeF>
#include <QString>

namespace ui {

// Text measuring for layouts.

// The text (or "v" when it is empty) laid out left-aligned with word
// wrapping in the font, within `width` and a height of 9999; the width is at
// least 40.
QSizeF sizeForAttrString(const QString& text, int width, const QFont& font);
// The text measured in the font with word wrapping within `width` and a
// height of 9999.
QSizeF labelSizeWithWidth(const QString& text, int width, const QFont& font);

}  // namespace ui
