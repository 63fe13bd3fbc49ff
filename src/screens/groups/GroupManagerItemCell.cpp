/*
 * Builds the group-settings row: a contact cell with an extra icon view laid over its content.
 * Each change of highlight or selection, and the first build, resets the title colour.
 */
#include "screens/groups/GroupManagerItemCell.h"

#include "screens/groups/GroupLooks.h"
#include "screens/looks/SelectedRowBackground.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

GroupManagerItemCell::GroupManagerItemCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent), imageV_(new ui::ImageView(contentView())) {
  textLabel()->setFont(ui::systemFont(15));
  updateTitleColor();
  setSelectedBackgroundView(selectedBackground());
}

void GroupManagerItemCell::layoutSubviews() {
  ui::DetailContactCell::layoutSubviews();
  imageV_->setFrame(QRect(18, 7, 30, 30));
  // Raised after the base layout so the base cell's own views cannot cover the icon.
  imageV_->raise();
}

void GroupManagerItemCell::setHighlighted(bool highlighted, bool animated) {
  ui::DetailContactCell::setHighlighted(highlighted, animated);
  updateTitleColor();
}

void GroupManagerItemCell::setSelected(bool selected, bool animated) {
  ui::DetailContactCell::setSelected(selected, animated);
  updateTitleColor();
}

void GroupManagerItemCell::updateTitleColor() {
  // White on the selected background while pressed or selected, otherwise #333333 at full opacity.
  textLabel()->setTextColor(isHighlighted() || isSelected() ? QColor(Qt::white) : ui::colorWithHex("#333333", 1));
}

}  // namespace screens
