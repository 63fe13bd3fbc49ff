#pragma once
#include "ui/RowPosition.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {

// A table cell that knows its position in the section: it draws its own
// separator line between rows (none under the last) instead of the table's,
// and, when asked, rounded outer corners in a grouped table. The base of the
// shared contact row.
class GroupedTableCell : public TableViewCell {
  Q_OBJECT
 public:
  GroupedTableCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  RowPosition position() const { return position_; }
  void setPosition(RowPosition position);
  // Takes the row's position (and the table's style) from the table.
  void prepareForTableView(TableView* table, const IndexPath& indexPath);

  // Rounded outer corners of the section in a grouped table (off by default:
  // full-width rows look square).
  bool roundsSectionCorners() const { return roundsCorners_; }
  void setRoundsSectionCorners(bool rounds) { roundsCorners_ = rounds; update(); }

  bool drawsOwnSeparator() const { return ownSeparator_; }
  void setDrawsOwnSeparator(bool draws);
  QColor separatorLineColor() const { return lineColor_; }
  void setSeparatorLineColor(const QColor& color);

  // With its own separator on, the table's line is not used.
  void setSeparator(bool shown, const QColor& color, int leftInset) override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  RowPosition position_ = RowPosition::Middle;
  bool grouped_ = false;
  bool roundsCorners_ = false;
  bool ownSeparator_ = false;
  QColor lineColor_{224, 224, 228};
};

}  // namespace ui
