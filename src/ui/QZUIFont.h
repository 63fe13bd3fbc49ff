#pragma once
#include <QFont>

namespace ui {

// The client's text font, "STHeitiSC-Light", at a size in points; where that
// family is not installed the font is drawn in Noto Sans CJK SC. The two
// names are the same operation.
QFont QZFontWithSize(double size);
QFont HVFontWithSize(double size);

}  // namespace ui
