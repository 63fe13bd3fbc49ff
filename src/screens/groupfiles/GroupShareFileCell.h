#pragma once
#include "ui/DetailContactCell.h"

namespace ui {
class Label;
}

namespace screens::groupfiles {

// A row of a group's shared files: the file-type icon, the name, the size
// and uploader, and the upload date after them.
class GroupShareFileCell : public ui::DetailContactCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "DocumentFileTableCellID";

  GroupShareFileCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::Label* dateLabel() const { return dateLabel_; }

 protected:
  void layoutSubviews() override;

 private:
  ui::Label* dateLabel_;
};

}  // namespace screens::groupfiles
