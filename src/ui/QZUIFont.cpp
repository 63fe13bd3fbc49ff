/*
 * Builds the client font at a pixel size rounded to the nearest whole number, at least 1: 12.5
 * gives 13, and 0.2 gives 1.
 */
#include "ui/QZUIFont.h"

#include "ui/Fonts.h"

namespace ui {

QFont QZFontWithSize(double size) {
  installFontFallbacks();
  QFont font(kClientFontFamily);
  font.setPixelSize(std::max(1, static_cast<int>(size + 0.5)));
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

QFont HVFontWithSize(double size) { return QZFontWithSize(size); }

}  // namespace ui
