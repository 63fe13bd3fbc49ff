#pragma once
#include "ui/Image.h"
#include "ui/TableView.h"

namespace ui {

class TableViewCell;

// Backgrounds of grouped table rows by their position in the section.

// Before system version 7: background and selected-background views 302
// points wide and `height` high with the images of the row's position
// ("TableCellBg_single" ...; a middle row's background starts 1 point lower
// and is 1 point shorter); from version 7 on the cell is left without both.
// With the arrow flag, "arrow_right" (9 x 16) goes into the content view at
// x = screen width - 32, y 14.
void addBgImageForCellOfIndexWithImageHeightWithTableViewHasArrow(TableViewCell* cell, const IndexPath& indexPath,
                                                                  double height, TableView* table, bool hasArrow);
// The cell's background view becomes an image view of bgImageForTableViewIndexPath.
void addBgImageForCellOfIndexWithTableView(TableViewCell* cell, const IndexPath& indexPath, TableView* table);
// The background and the selected-background image of the row's position,
// resizable with caps of 5; the rows are counted by the table's data source.
Image bgImageForTableViewIndexPath(TableView* table, const IndexPath& indexPath);
Image selectImageForTableViewIndexPath(TableView* table, const IndexPath& indexPath);

}  // namespace ui
