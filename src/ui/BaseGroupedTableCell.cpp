/*
 * Picks a grouped cell's stretchable background and selected images by the row's place in its
 * section, taking the row count from the table's data source. The constructor installs two empty
 * image views as the cell's background and selected background. The prepare methods fill those
 * views for one index path, so a reused cell needs another call for its new row.
 */
#include "ui/BaseGroupedTableCell.h"

#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/RowPosition.h"

namespace ui {

namespace {

struct PositionImages {
  const char* background;
  EdgeInsets backgroundCaps;
  const char* selected;
  EdgeInsets selectedCaps;
};

PositionImages imagesFor(RowPosition p) {
  switch (p) {
    case RowPosition::Single:
      return {"cell_bg_single", {5, 5, 5, 5}, "cell_selected_single", {5, 5, 5, 5}};
    case RowPosition::Top:
      return {"cell_bg_top", {5, 5, 2, 5}, "cell_selected_top", {5, 5, 2, 5}};
    case RowPosition::Middle:
      return {"cell_bg_middle", {0, 2, 2, 2}, "cell_selected_middle", {0, 2, 2, 2}};
    case RowPosition::Bottom:
      // The bottom background has no top cap; its selected image has one.
      return {"cell_bg_bottom", {0, 5, 5, 5}, "cell_selected_bottom", {5, 5, 5, 5}};
  }
  // Reached only for a value outside the four positions, and it falls back to the single-row
  // images.
  return imagesFor(RowPosition::Single);
}

RowPosition positionIn(TableView* table, const IndexPath& ip) {
  // Without a table or a data source, the row count is 0, and rowPosition decides the position
  // from that.
  const int rows = table && table->dataSource() ? table->dataSource()->numberOfRowsInSection(*table, ip.section) : 0;
  return rowPosition(ip.row, rows);
}

}  // namespace

BaseGroupedTableCell::BaseGroupedTableCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  // Starts one screen wide and 50 high.
  background_ = new ImageView(QRect(0, 0, Device::kScreenWidth, 50), nullptr);
  setBackgroundView(background_);
  selected_ = new ImageView(QRect(), nullptr);
  setSelectedBackgroundView(selected_);
}

void BaseGroupedTableCell::prepareForTableViewIndexPath(TableView* table, const IndexPath& ip) {
  const PositionImages images = imagesFor(positionIn(table, ip));
  selected_->setImage(Image::named(images.selected).resizableImage(images.selectedCaps));
}

void BaseGroupedTableCell::prepareForLineTableViewIndexPath(TableView* table, const IndexPath& ip) {
  const PositionImages images = imagesFor(positionIn(table, ip));
  selected_->setImage(Image::named(images.selected).resizableImage(images.selectedCaps));
  background_->setImage(Image::named(images.background).resizableImage(images.backgroundCaps));
}

}  // namespace ui
