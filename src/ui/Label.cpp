#include "ui/Label.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "ui/Fonts.h"
#include "ui/ShownText.h"

namespace ui {

namespace {

// Characters narrower than a quarter of a point do not show apart: a line
// of w points shows at most 4 w units (letters with their marks, narrow
// spaces), and a few more go to the ellipsis and a last character.
constexpr double kUnitsPerPoint = 4;
constexpr qsizetype kSpareUnitsPerLine = 64;
// A label that has no width yet (one sizing itself to its text) measures a
// line as wide as this.
constexpr double kWidestLine = 2048;
// However many lines a label may take, it lays out at most this many units
// (four times a message bubble's part): a caller that sizes a label to a
// long text gets a tall label, never a long wait.
constexpr qsizetype kMostLaidOutUnits = 16000;
// "As many lines as the text needs", when measuring.
constexpr int kAnyNumberOfLines = 1 << 20;

// The text's last `units` units, never beginning with half a surrogate pair.
QString textEnd(const QString& text, qsizetype units) {
  QString end = text.right(units);
  if (!end.isEmpty() && end.front().isLowSurrogate()) end.remove(0, 1);
  return end;
}

}  // namespace

Label::Label(QWidget* parent) : View(parent), font_(systemFont(17)) {
  setUserInteractionEnabled(false);
}

Label::Label(const QRect& frame, QWidget* parent) : Label(parent) { setFrame(frame); }

void Label::setText(const QString& text) {
  if (text_ == text) return;
  text_ = text;
  update();
}

void Label::setFont(const QFont& font) {
  font_ = font;
  update();
}

void Label::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void Label::setHighlightedTextColor(const QColor& color) {
  highlightedTextColor_ = color;
  update();
}

void Label::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  update();
}

void Label::setLabelEnabled(bool enabled) {
  enabled_ = enabled;
  update();
}

void Label::setTextAlignment(Qt::Alignment alignment) {
  alignment_ = alignment & Qt::AlignHorizontal_Mask;
  update();
}

void Label::setNumberOfLines(int lines) {
  numberOfLines_ = std::max(0, lines);
  update();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreakMode_ = mode;
  update();
}

void Label::setShadowColor(const QColor& color) {
  shadowColor_ = color;
  update();
}

void Label::setShadowOffset(const QPointF& offset) {
  shadowOffset_ = offset;
  update();
}

int Label::textFlags() const {
  int flags = static_cast<int>(alignment_ ? alignment_ : Qt::AlignLeft);
  if (numberOfLines_ != 1) {
    flags |= lineBreakMode_ == LineBreakMode::CharWrap ? Qt::TextWrapAnywhere : Qt::TextWordWrap;
  }
  return flags;
}

qsizetype Label::unitsThatShow(double width, int lines) {
  const double w = width > 0 ? std::min(width, kWidestLine) : kWidestLine;
  const auto perLine = static_cast<qsizetype>(std::ceil(w * kUnitsPerPoint)) + kSpareUnitsPerLine;
  return std::min<qsizetype>(kMostLaidOutUnits, perLine * std::max(1, lines));
}

QString Label::laidOutText(double width, int lines) const {
  const qsizetype units = unitsThatShow(width, lines);
  if (text_.size() <= units) return text_;
  const QChar ellipsis(0x2026);
  if (lines == 1 && lineBreakMode_ == LineBreakMode::TruncatingHead) return ellipsis + textEnd(text_, units - 1);
  if (lines == 1 && lineBreakMode_ == LineBreakMode::TruncatingMiddle)
    return shownPart(text_, units / 2) + ellipsis + textEnd(text_, units / 2 - 1);
  return shownPart(text_, units - 1) + ellipsis;
}

QFont Label::fittedFont() const {
  if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.isEmpty()) return font_;
  QFont font = font_;
  const double floor = std::max(1.0, minimumFontSize_);
  const QString line = laidOutText(width(), 1);
  while (QFontMetricsF(font).horizontalAdvance(line) > width() && font.pixelSize() > floor) {
    font.setPixelSize(font.pixelSize() - 1);
  }
  return font;
}

namespace {
// How many lines a laid-out text of `height` holds: the layout's height is a
// little more than the lines' spacing (rounding of each line), never a line more.
int linesIn(double height, const QFontMetricsF& metrics) {
  return static_cast<int>(std::lround(height / metrics.lineSpacing()));
}
}  // namespace

QString Label::displayedText(const QFontMetricsF& metrics, double width, int lines) const {
  if (numberOfLines_ != 1) return laidOutText(width, lines);
  QString line = laidOutText(width, 1);
  line.replace('\n', ' ');
  switch (lineBreakMode_) {
    case LineBreakMode::TruncatingHead:
      return metrics.elidedText(line, Qt::ElideLeft, width);
    case LineBreakMode::TruncatingTail:
      return metrics.elidedText(line, Qt::ElideRight, width);
    case LineBreakMode::TruncatingMiddle:
      return metrics.elidedText(line, Qt::ElideMiddle, width);
    default:
      return line;
  }
}

int Label::linesWithRoom(const QFontMetricsF& metrics) const {
  if (numberOfLines_ == 1) return 1;
  // The lines the frame holds, and one more that shows in part.
  const int room = static_cast<int>(std::ceil(height() / std::max(1.0, metrics.lineSpacing()))) + 1;
  return numberOfLines_ > 1 ? std::min(numberOfLines_, room) : room;
}

QSize Label::sizeThatFits(const QSize& size) const {
  const QFontMetricsF metrics(font_);
  if (text_.isEmpty()) return {0, 0};
  if (numberOfLines_ == 1) {
    QString line = laidOutText(size.width(), 1);
    line.replace('\n', ' ');
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(line))),
                 static_cast<int>(std::ceil(metrics.height())));
  }
  const double w = size.width() > 0 ? size.width() : 100000.0;
  const QString laidOut = laidOutText(size.width(), numberOfLines_ > 1 ? numberOfLines_ : kAnyNumberOfLines);
  QRectF bounds = metrics.boundingRect(QRectF(0, 0, w, 100000), textFlags(), laidOut);
  double h = bounds.height();
  if (numberOfLines_ > 1 && linesIn(h, metrics) > numberOfLines_) h = numberOfLines_ * metrics.lineSpacing();
  return QSize(static_cast<int>(std::ceil(bounds.width())), static_cast<int>(std::ceil(h)));
}

bool Label::showsWholeText() const {
  if (text_.isEmpty()) return true;
  // Half a point of slack for rounding between measuring and drawing.
  constexpr double kSlack = 0.5;
  const QFontMetricsF metrics(fittedFont());
  // More than the frame's lines can show is not shown whole.
  if (text_.size() > unitsThatShow(width(), linesWithRoom(metrics))) return false;
  if (numberOfLines_ == 1) {
    QString line = text_;
    line.replace('\n', ' ');
    return lineBreakMode_ == LineBreakMode::Clip || metrics.horizontalAdvance(line) <= width() + kSlack;
  }
  const QRectF needed = metrics.boundingRect(QRectF(0, 0, width(), 100000), textFlags(), text_);
  if (needed.width() > width() + kSlack) return false;
  if (numberOfLines_ > 1 && linesIn(needed.height(), metrics) > numberOfLines_) return false;
  return needed.height() <= height() + kSlack;
}

QRectF Label::drawnTextRect() const {
  if (text_.isEmpty()) return {};
  const QFontMetricsF metrics(fittedFont());
  QRectF box;
  if (numberOfLines_ == 1) {
    QString line = laidOutText(width(), 1);
    line.replace('\n', ' ');
    box = QRectF(0, 0, metrics.horizontalAdvance(line), metrics.height());
  } else {
    box = metrics.boundingRect(QRectF(0, 0, width(), 100000), textFlags(), laidOutText(width(), linesWithRoom(metrics)));
  }
  double x = 0;
  if (alignment_ & Qt::AlignHCenter) x = (width() - box.width()) / 2;
  if (alignment_ & Qt::AlignRight) x = width() - box.width();
  return QRectF(x, (height() - box.height()) / 2, box.width(), box.height());
}

void Label::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintBackground(painter);
  if (text_.isEmpty()) return;
  painter.setOpacity(alpha());
  const QFont font = fittedFont();
  painter.setFont(font);
  const QFontMetricsF metrics(font);
  const QRectF area(rect());
  const QString shown = displayedText(metrics, area.width(), linesWithRoom(metrics));
  QRectF textRect = area;
  if (numberOfLines_ != 1) {
    // Vertically centred, cut to whole lines.
    QRectF needed = metrics.boundingRect(QRectF(0, 0, area.width(), 100000), textFlags(), shown);
    double h = needed.height();
    if (numberOfLines_ > 1 && linesIn(h, metrics) > numberOfLines_) h = numberOfLines_ * metrics.lineSpacing();
    h = std::min(h, area.height());
    textRect = QRectF(area.x(), area.y() + (area.height() - h) / 2, area.width(), h);
  }
  const int flags = textFlags() | (numberOfLines_ == 1 ? Qt::AlignVCenter : Qt::AlignTop);
  if (shadowColor_.isValid() && shadowColor_.alpha() > 0) {
    painter.setPen(shadowColor_);
    painter.drawText(textRect.translated(shadowOffset_), flags, shown);
  }
  QColor color = highlighted_ && highlightedTextColor_.isValid() ? highlightedTextColor_ : textColor_;
  if (!enabled_) color.setAlphaF(color.alphaF() * 0.45);
  painter.setPen(color);
  painter.setClipRect(area);
  painter.drawText(textRect, flags, shown);
}

}  // namespace ui
