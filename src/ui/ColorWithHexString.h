#pragma once
#include <QColor>
#include <QString>

namespace ui {

// A colour from "#rrggbb" text: character 0 is skipped whatever it is, then
// the pairs at 1-2, 3-4 and 5-6 are red, green and blue in hexadecimal, each
// out of 255, with the given alpha. A pair is read as far as its characters
// are hexadecimal digits (a pair that starts with another character, or is
// missing, reads as 0).
QColor colorWithHex(const QString& text, double alpha);

}  // namespace ui
