/*
 * Paints a table cell according to its row position in its section: prepareForTableView takes the
 * position and whether the table is grouped, paintEvent then either leaves the background to the
 * base cell or fills a shape with rounded outer corners itself, and, with its own separator on,
 * draws a thin line under every row but the section's last.
 */
#include "ui/GroupedTableCell.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {
// Both the corner radius and the height of the square strips that cover up corners not at the
// section's edge.
constexpr double kCorner = 6.0;
constexpr int kLineInset = 64;
}

GroupedTableCell::GroupedTableCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {}

void GroupedTableCell::setPosition(RowPosition position) {
  position_ = position;
  update();
}

void GroupedTableCell::prepareForTableView(TableView* table, const IndexPath& ip) {
  grouped_ = table && table->style() == TableViewStyle::Grouped;
  // With no table or no data source the row count is taken as 0.
  const int rows = table && table->dataSource() ? table->dataSource()->numberOfRowsInSection(*table, ip.section) : 0;
  setPosition(rowPosition(ip.row, rows));
}

void GroupedTableCell::setDrawsOwnSeparator(bool draws) {
  ownSeparator_ = draws;
  // Turning the own line on hides the base line; turning it off leaves the base line hidden until
  // the table sets the separator again.
  if (draws) TableViewCell::setSeparator(false, lineColor_, 0);
  update();
}

void GroupedTableCell::setSeparatorLineColor(const QColor& color) {
  lineColor_ = color;
  update();
}

void GroupedTableCell::setSeparator(bool shown, const QColor& color, int leftInset) {
  TableViewCell::setSeparator(shown && !ownSeparator_, color, leftInset);
}

void GroupedTableCell::paintEvent(QPaintEvent* event) {
  if (!grouped_ || !roundsCorners_ || position_ == RowPosition::Middle) {
    TableViewCell::paintEvent(event);
  } else {
    // Rounded outer corners of the section: the cell's own white shape on
    // the table's grey.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const bool top = position_ == RowPosition::Top || position_ == RowPosition::Single;
    const bool bottom = position_ == RowPosition::Bottom || position_ == RowPosition::Single;
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The rounded rectangle plus a square strip over each edge that is not the section's outer
    // edge: for Top only the bottom strip goes in, so only the top corners stay round. Winding
    // fill and simplified() merge the overlaps into one outline.
    path.addRoundedRect(r, kCorner, kCorner);
    if (!top) path.addRect(QRectF(r.x(), r.y(), r.width(), kCorner));
    if (!bottom) path.addRect(QRectF(r.x(), r.bottom() - kCorner, r.width(), kCorner));
    p.fillPath(path.simplified(), backgroundColor());
    if (isSelected() || isHighlighted()) {
      // The grey selection fill stands in only when the cell has no selected background view of
      // its own.
      if (selectionStyle() != CellSelectionStyle::None && !selectedBackgroundView()) {
        p.fillPath(path.simplified(), QColor(217, 217, 217));
      }
    }
  }
  // Drawn on both painting paths: a half-pixel line along the bottom, from 64 pixels in to the
  // right edge, for Top and Middle rows only.
  if (ownSeparator_ && position_ != RowPosition::Bottom && position_ != RowPosition::Single) {
    QPainter p(this);
    p.fillRect(QRectF(kLineInset, height() - 0.5, width() - kLineInset, 0.5), lineColor_);
  }
}

}  // namespace ui
