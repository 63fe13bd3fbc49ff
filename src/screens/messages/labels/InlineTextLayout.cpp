#include "screens/messages/labels/InlineTextLayout.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace screens {

namespace {

QTextOption::WrapMode wrapModeFor(ui::LineBreakMode mode) {
  return mode == ui::LineBreakMode::CharWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

bool truncates(ui::LineBreakMode mode) {
  return mode == ui::LineBreakMode::TruncatingHead || mode == ui::LineBreakMode::TruncatingTail ||
         mode == ui::LineBreakMode::TruncatingMiddle;
}

// The advance of the placeholder in the font, which the letter spacing of
// each picture's placeholder turns into the picture's width.
qreal placeholderAdvance(const QFont& font) {
  static QFont lastFont;
  static qreal lastAdvance = -1;
  if (lastAdvance >= 0 && font == lastFont) return lastAdvance;
  QTextLayout one(QString(QChar(InlineTextLayout::kObjectCharacter)), font);
  one.beginLayout();
  QTextLine line = one.createLine();
  line.setLineWidth(1e6);
  one.endLayout();
  lastFont = font;
  lastAdvance = line.cursorToX(1) - line.cursorToX(0);
  return lastAdvance;
}

// The formats that apply to text[0, cut).
QList<QTextLayout::FormatRange> formatsBefore(const QList<QTextLayout::FormatRange>& formats, int cut) {
  QList<QTextLayout::FormatRange> out;
  for (QTextLayout::FormatRange r : formats) {
    if (r.start >= cut) continue;
    r.length = std::min(r.length, cut - r.start);
    out.append(r);
  }
  return out;
}

// Whether a character of the text runs right to left, so that a picture's
// placeholder may stand in such a run.
bool holdsRightToLeft(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    switch (QChar::direction(c)) {
      case QChar::DirR:
      case QChar::DirAL:
      case QChar::DirRLE:
      case QChar::DirRLO:
      case QChar::DirRLI: return true;
      default: break;
    }
  }
  return false;
}

int previousGrapheme(const QString& text, int position) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(position);
  const qsizetype previous = finder.toPreviousBoundary();
  return previous < 0 ? 0 : static_cast<int>(previous);
}

}  // namespace

InlineTextLayout::InlineTextLayout(Spec spec) : spec_(std::move(spec)) {
  layout_.setFont(spec_.font);
  QTextOption option;
  option.setWrapMode(wrapModeFor(spec_.lineBreakMode));
  layout_.setTextOption(option);

  QList<QTextLayout::FormatRange> formats = spec_.formats;
  if (!spec_.objects.empty()) {
    const qreal advance = placeholderAdvance(spec_.font);
    for (const InlineObject& o : spec_.objects) {
      if (o.position < 0 || o.position >= spec_.text.size() || spec_.text[o.position] != QChar(kObjectCharacter)) continue;
      QTextLayout::FormatRange r;
      r.start = o.position;
      r.length = 1;
      r.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
      r.format.setFontLetterSpacing(o.size.width() - advance);
      r.format.setForeground(Qt::transparent);
      formats.append(r);
    }
  }

  // Qt's text layout breaks lines only at the line separator: line feeds
  // become one, in place, so every index stays where it was.
  for (qsizetype i = 0; i < spec_.text.size(); ++i) {
    const QChar c = spec_.text[i];
    if (c == u'\n') {
      spec_.text[i] = QChar::LineSeparator;
    } else if (c == u'\r') {
      const bool pair = i + 1 < spec_.text.size() && spec_.text[i + 1] == u'\n';
      spec_.text[i] = pair ? QChar(0x200B) : QChar(QChar::LineSeparator);
    }
  }
  display_ = spec_.text;
  shown_ = static_cast<int>(spec_.text.size());
  // An empty text takes no line and no room.
  if (display_.isEmpty()) return;
  int lines = layOut(display_, formats);
  const int limit = spec_.numberOfLines;
  if (limit > 0 && lines > limit) {
    truncated_ = true;
    if (truncates(spec_.lineBreakMode)) {
      const int lastStart = layout_.lineAt(limit - 1).textStart();
      int cut = elisionPoint(lastStart);
      for (;;) {
        display_ = spec_.text.left(cut) + QChar(kEllipsis);
        lines = layOut(display_, formatsBefore(formats, cut));
        if (lines <= limit || cut <= lastStart) break;
        cut = std::max(lastStart, previousGrapheme(spec_.text, cut));
      }
      shown_ = cut;
    }
    lines = std::min(lines, limit);
  }
  lines_ = lines;

  double width = 0, height = 0;
  for (int i = 0; i < lines_; ++i) {
    const QTextLine line = layout_.lineAt(i);
    width = std::max(width, line.naturalTextWidth());
    height = line.y() + line.height();
  }
  size_ = QSizeF(std::ceil(width), std::ceil(height));
}

const std::vector<PlacedObject>& InlineTextLayout::placedObjects() const {
  // Placing asks Qt for each picture's x, which shapes its line again:
  // measuring never needs it, so it waits for the first drawing.
  if (placedYet_) return placed_;
  placedYet_ = true;
  // A placeholder's leading edge is its left one in a left-to-right run and
  // its right one in a right-to-left run: there the picture's left is the
  // trailing edge.
  const bool bothWays = holdsRightToLeft(display_);
  for (int k = 0; k < static_cast<int>(spec_.objects.size()); ++k) {
    const InlineObject& o = spec_.objects[k];
    if (o.position < 0 || o.position >= shown_ || spec_.text[o.position] != QChar(kObjectCharacter)) continue;
    const QTextLine line = layout_.lineForTextPosition(o.position);
    if (!line.isValid() || line.lineNumber() >= lines_) continue;
    const double leading = line.cursorToX(o.position);
    const double x = bothWays ? std::min(leading, line.cursorToX(o.position, QTextLine::Trailing)) : leading;
    const double y = o.onBaseline ? line.y() + line.ascent() - o.size.height()
                                  : line.y() + (line.height() - o.size.height()) / 2;
    placed_.push_back({k, line.lineNumber(), QRectF(QPointF(x, y), o.size)});
  }
  return placed_;
}

int InlineTextLayout::layOut(const QString& text, const QList<QTextLayout::FormatRange>& formats) {
  layout_.clearLayout();
  // Left to its own, Qt finds the text's direction again (its first strong
  // character, past every picture and neutral before it) at each place
  // asked, a scan of the whole text for every picture placed: given, it is
  // found once, the same.
  QTextOption option = layout_.textOption();
  option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
  layout_.setTextOption(option);
  layout_.setText(text);
  layout_.setFormats(formats);
  layout_.beginLayout();
  double y = 0;
  int count = 0;
  // Without a limit every line is needed; with one, a line past it is
  // enough to know that the text does not fit.
  const int enough = spec_.numberOfLines > 0 ? spec_.numberOfLines + 1 : -1;
  while (count != enough) {
    QTextLine line = layout_.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max(0, spec_.width));
    line.setPosition(QPointF(0, y));
    y += line.height();
    ++count;
  }
  layout_.endLayout();
  return count;
}

int InlineTextLayout::elisionPoint(int lastLineStart) const {
  // The rest of the text on one line: the last position whose text still
  // leaves room for the ellipsis.
  const QString rest = spec_.text.mid(lastLineStart);
  QList<QTextLayout::FormatRange> shifted;
  for (QTextLayout::FormatRange r : layout_.formats()) {
    if (r.start + r.length <= lastLineStart) continue;
    const int end = r.start + r.length;
    r.start = std::max(0, r.start - lastLineStart);
    r.length = end - lastLineStart - r.start;
    shifted.append(r);
  }
  QTextLayout single(rest, spec_.font);
  single.setFormats(shifted);
  single.beginLayout();
  QTextLine line = single.createLine();
  line.setLineWidth(1e7);
  single.endLayout();
  const double room = spec_.width - QFontMetricsF(spec_.font).horizontalAdvance(QChar(kEllipsis));
  int cursor = room <= 0 ? 0 : line.xToCursor(room, QTextLine::CursorBetweenCharacters);
  while (cursor > 0 && line.cursorToX(cursor) > room) cursor = single.previousCursorPosition(cursor);
  while (cursor > 0 && rest[cursor - 1].isSpace()) --cursor;
  return lastLineStart + cursor;
}

double InlineTextLayout::lineOffset(int line, double boxWidth, Qt::Alignment alignment) const {
  if (line < 0 || line >= lines_) return 0;
  const double natural = layout_.lineAt(line).naturalTextWidth();
  if (alignment & Qt::AlignHCenter) return std::max(0.0, (boxWidth - natural) / 2);
  if (alignment & Qt::AlignRight) return std::max(0.0, boxWidth - natural);
  return 0;
}

QRectF InlineTextLayout::lineRect(int line) const {
  if (line < 0 || line >= lines_) return {};
  const QTextLine l = layout_.lineAt(line);
  return QRectF(0, l.y(), l.naturalTextWidth(), l.height());
}

int InlineTextLayout::lineStart(int line) const {
  if (line < 0 || line >= lines_) return -1;
  return layout_.lineAt(line).textStart();
}

std::pair<int, int> InlineTextLayout::linesToDraw(const QRectF& visible) const {
  if (visible.isNull()) return {0, lines_};
  const double top = visible.top(), bottom = visible.bottom();
  // Lines stand one below the other: the first whose foot is below `top`,
  // then on while their tops are above `bottom`.
  int low = 0, high = lines_;
  while (low < high) {
    const int middle = (low + high) / 2;
    const QTextLine line = layout_.lineAt(middle);
    if (line.y() + line.height() <= top) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  int end = low;
  while (end < lines_ && layout_.lineAt(end).y() < bottom) ++end;
  return {std::max(0, low - 1), std::min(lines_, end + 1)};
}

void InlineTextLayout::draw(QPainter& painter, const QPointF& origin, double boxWidth, Qt::Alignment alignment,
                            const QRectF& visible) const {
  const auto [first, end] = linesToDraw(visible);
  for (int i = first; i < end; ++i) {
    layout_.lineAt(i).draw(&painter, origin + QPointF(lineOffset(i, boxWidth, alignment), 0));
  }
}

int InlineTextLayout::indexAt(const QPointF& point, double boxWidth, Qt::Alignment alignment) const {
  for (int i = 0; i < lines_; ++i) {
    const QTextLine line = layout_.lineAt(i);
    if (point.y() < line.y() || point.y() >= line.y() + line.height()) continue;
    const double x = point.x() - lineOffset(i, boxWidth, alignment);
    if (x < 0 || x >= line.naturalTextWidth()) return -1;
    const int index = line.xToCursor(x, QTextLine::CursorOnCharacter);
    return index < shown_ ? index : -1;
  }
  return -1;
}

}  // namespace screens
