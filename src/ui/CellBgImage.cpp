/*
 * Chooses grouped-row background images by the row's position in its section and names them by a
 * prefix plus a position suffix. The first function counts rows through the table, builds plain
 * views and can add an arrow. The image functions count rows through the table's data source and
 * use rowPosition instead.
 */
#include "ui/CellBgImage.h"

#include <optional>

#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/RenderMap.h"
#include "ui/RowPosition.h"
#include "ui/TableViewCell.h"

namespace ui {

namespace {

// The suffix cases differ ("Top" and "Bottom" versus "single" and "middle") because they become
// part of the image file names. A value outside the switch gets "single".
const char* suffixOf(RowPosition p) {
  switch (p) {
    case RowPosition::Single:
      return "single";
    case RowPosition::Top:
      return "Top";
    case RowPosition::Middle:
      return "middle";
    case RowPosition::Bottom:
      return "Bottom";
  }
  return "single";
}

// This gives 0 rows when there is no table or no data source.
int rowsFromDataSource(TableView* table, int section) {
  if (!table || !table->dataSource()) return 0;
  return table->dataSource()->numberOfRowsInSection(*table, section);
}

}  // namespace

void addBgImageForCellOfIndexWithImageHeightWithTableViewHasArrow(TableViewCell* cell, const IndexPath& ip,
                                                                  double height, TableView* table, bool hasArrow) {
  if (!cell) return;
  const int rows = table ? table->numberOfRowsInSection(ip.section) : 0;
  auto* background = new View(makeRect(0, 0, 302, height));
  auto* selected = new View(makeRect(0, 0, 302, height));
  std::optional<RowPosition> position;
  // With one row, only row 0 gets a position. With zero rows, no table or any unmatched row, the
  // views get no images but are still installed. With two rows, every row except row 0 is Bottom.
  // For example, with 5 rows, row 4 is Bottom and row 2 is Middle.
  if (rows == 1) {
    if (ip.row == 0) position = RowPosition::Single;
  } else if (rows == 2) {
    position = ip.row == 0 ? RowPosition::Top : RowPosition::Bottom;
  } else if (rows > 2) {
    position = ip.row == 0 ? RowPosition::Top : ip.row == rows - 1 ? RowPosition::Bottom : RowPosition::Middle;
  }
  if (position) {
    const QString suffix = suffixOf(*position);
    addBackgroundImageWithImageWidth(background, "TableCellBg_" + suffix + ".png");
    addBackgroundImageWithImageWidth(selected, "TableCellSelectBg_" + suffix + ".png");
    // Only the unselected background is moved down by 1 point; the selected one keeps its full
    // frame.
    if (*position == RowPosition::Middle) background->setFrame(makeRect(0, 1, 302, height - 1));
  }
  // From system version 7, both views are built and then deleted, and the cell gets no background
  // views.
  if (Device::isOSSeven()) {
    cell->setBackgroundView(nullptr);
    cell->setSelectedBackgroundView(nullptr);
    delete background;
    delete selected;
  } else {
    cell->setBackgroundView(background);
    cell->setSelectedBackgroundView(selected);
  }
  if (hasArrow) {
    // Each call adds one more arrow view to the content view.
    auto* arrow = new ImageView(QRect(Device::kScreenWidth - 32, 14, 9, 16), nullptr);
    arrow->setImage(Image::named("arrow_right.png"));
    arrow->setObjectName("arrow_right");
    cell->contentView()->addSubview(arrow);
  }
}

void addBgImageForCellOfIndexWithTableView(TableViewCell* cell, const IndexPath& ip, TableView* table) {
  if (!cell) return;
  // The image view takes the cell's bounds as they are at the time of this call.
  auto* view = new ImageView(cell->bounds(), nullptr);
  view->setImage(bgImageForTableViewIndexPath(table, ip));
  cell->setBackgroundView(view);
}

Image bgImageForTableViewIndexPath(TableView* table, const IndexPath& ip) {
  const RowPosition p = rowPosition(ip.row, rowsFromDataSource(table, ip.section));
  // The image is resizable with caps of 5 on every side, so its corners keep their size while the
  // middle stretches.
  return Image::named(QString("TableCellBg_") + suffixOf(p)).resizableImage(EdgeInsets{5, 5, 5, 5});
}

Image selectImageForTableViewIndexPath(TableView* table, const IndexPath& ip) {
  const RowPosition p = rowPosition(ip.row, rowsFromDataSource(table, ip.section));
  return Image::named(QString("TableCellSelectBg_") + suffixOf(p)).resizableImage(EdgeInsets{5, 5, 5, 5});
}

}  // namespace ui
