/*
 * Measures text for layouts: its word-wrapped, left-aligned bounding size in a font, rounded up to
 * whole pixels, with empty text measured as "v" or as nothing depending on the function.
 */
#include "ui/RectSize.h"

#include <QFontMetricsF>
#include <cmath>

namespace ui {

namespace {
QSizeF measure(const QString& text, int width, const QFont& font) {
  const QFontMetricsF metrics(font);
  // A negative width counts as 0.
  const QRectF r = metrics.boundingRect(QRectF(0, 0, std::max(0, width), 9999), Qt::TextWordWrap | Qt::AlignLeft, text);
  return QSizeF(std::ceil(r.width()), std::ceil(r.height()));
}
}  // namespace

QSizeF sizeForAttrString(const QString& text, int width, const QFont& font) {
  // Empty text still takes one line's height, that of a "v"; a narrow result widens to 40.
  const QSizeF s = measure(text.isEmpty() ? QStringLiteral("v") : text, width, font);
  return QSizeF(std::max(40.0, s.width()), s.height());
}

QSizeF labelSizeWithWidth(const QString& text, int width, const QFont& font) {
  if (text.isEmpty()) return QSizeF(0, 0);
  return measure(text, width, font);
}

}  // namespace ui
