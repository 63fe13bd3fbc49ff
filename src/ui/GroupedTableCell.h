#pragma once
#include "ui/RowPosition.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {

// A table cell that draws its own background by its position in the section
// (rounded outer corners in a grouped table) and its own separator line
// between rows instead of the table's: the base of the shared contact row.
class GroupedTableCell : public TableViewCell {
  Q_OBJECT
 public:
  GroupedTableCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  RowPosition position() const { return position_; }
  void setPosition(RowPosition position);
  // Takes the row's position (and the table's style) from the table.
  void prepareForTableView(TableView* table, const IndexPath& indexPath);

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
  bool ownSeparator_ = false;
  QColor lineColor_{224, 224, 228};
};

}  // namespace ui
