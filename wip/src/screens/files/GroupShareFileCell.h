#pragma once
#include "ui/DetailContactCell.h"

namespace ui {
class Label;
}

namespace screens {

// A row of the group's shared files: the type icon, the name, the size and
// uploader on the detail line and the upload date after it.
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

}  // namespace screens
