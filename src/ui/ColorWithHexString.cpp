/*
 * Turns "#rrggbb" text into a colour by reading three two-character hexadecimal pairs after the
 * first character.
 */
#include "ui/ColorWithHexString.h"

namespace ui {

namespace {

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Reading stops at the first non-hexadecimal character or at the end of the text. For example,
// "a1" gives 161, "a-" gives 10, and a pair past the end gives 0.
int hexPair(const QString& text, int start) {
  int value = 0;
  for (int i = start; i < start + 2 && i < text.size(); ++i) {
    const int digit = hexDigit(text[i]);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return value;
}

}  // namespace

QColor colorWithHex(const QString& text, double alpha) {
  const float r = static_cast<float>(hexPair(text, 1)) / 255.0f;
  const float g = static_cast<float>(hexPair(text, 3)) / 255.0f;
  const float b = static_cast<float>(hexPair(text, 5)) / 255.0f;
  QColor color;
  // Alpha is clamped to the range 0 to 1.
  color.setRgbF(r, g, b, static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
  return color;
}

}  // namespace ui
