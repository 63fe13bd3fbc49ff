#pragma once
#include "ui/ZXTableViewCell.h"

namespace shell {

// The slide menu's row: grey 17-point title with a black shadow (white while
// selected), moved to x 60 by its own layout, the "mixGroupSelectedBg"
// selection background and an arrow as its accessory.
class SliderTableCell : public ui::ZXTableViewCell {
  Q_OBJECT
 public:
  SliderTableCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

 protected:
  void layoutSubviews() override;
};

}  // namespace shell
