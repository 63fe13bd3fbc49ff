#include "ui/ShownText.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace ui {

QString shownPart(const QString& text, qsizetype units) {
  if (text.size() <= units) return text;
  qsizetype end = std::max<qsizetype>(1, units);
  // The first code point shows whole, however long.
  if (end == 1 && text.at(0).isHighSurrogate() && text.size() > 1) return text.left(2);
  if (text.at(end - 1).isHighSurrogate() && text.at(end).isLowSurrogate()) --end;
  // Only the characters around the cut are read: whether one starts there
  // depends on the code points before it and the one after.
  constexpr qsizetype kContext = 1024;
  qsizetype from = std::max<qsizetype>(0, end - kContext);
  if (from > 0 && text.at(from).isLowSurrogate()) ++from;
  const qsizetype to = std::min(text.size(), end + 2);
  const QString window = text.mid(from, to - from);
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, window);
  characters.setPosition(end - from);
  if (!characters.isAtBoundary()) {
    const qsizetype before = characters.toPreviousBoundary();
    // A character reaching back to the window's start is too long to keep whole.
    if (before > 0) end = from + before;
  }
  return text.left(end);
}

}  // namespace ui
