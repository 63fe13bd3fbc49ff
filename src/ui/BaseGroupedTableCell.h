#pragma once
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace ui {

class ImageView;

// A cell whose background and selected images follow the row's position in
// its section ("cell_bg_top", "cell_selected_top", ...). The selected image
// is shown as the cell's selected background.
class BaseGroupedTableCell : public TableViewCell {
  Q_OBJECT
 public:
  BaseGroupedTableCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ImageView* mBackgroundView() const { return background_; }
  ImageView* mSelectedView() const { return selected_; }

  // The selected image of the row's position.
  void prepareForTableViewIndexPath(TableView* table, const IndexPath& indexPath);
  // The same, and the background image of the row's position.
  void prepareForLineTableViewIndexPath(TableView* table, const IndexPath& indexPath);

 private:
  ImageView* background_;
  ImageView* selected_;
};

}  // namespace ui
