#pragma once
#include "ui/DetailContactCell.h"

namespace ui {
class ImageView;
}

namespace screens {

// A row of the group settings: the contact row with one more picture, the
// row's icon, at (18, 7) and 30 by 30 points after every layout.
class GroupManagerItemCell : public ui::DetailContactCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "DocumentFileTableCellID";
  GroupManagerItemCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);
  ui::ImageView* imageV() const { return imageV_; }

 protected:
  void layoutSubviews() override;
  void setHighlighted(bool highlighted, bool animated = false) override;
  void setSelected(bool selected, bool animated = false) override;

 private:
  void updateTitleColor();
  ui::ImageView* imageV_;
};

}  // namespace screens
