/*
 * Lays out a shared-file row on top of the contact cell's own layout: the base class places its
 * labels first, then the detail line is narrowed to the width of its text and the date label is
 * placed just after it.
 */
#include "screens/files/GroupShareFileCell.h"

#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RectSize.h"

namespace screens {

GroupShareFileCell::GroupShareFileCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent) {
  dateLabel_ = new ui::Label(contentView());
  dateLabel_->setFont(detailTextLabel()->font());
  dateLabel_->setTextColor(detailTextLabel()->textColor());
  dateLabel_->setBackgroundColor(Qt::transparent);
  dateLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  avatarMaskView()->hide();
}

void GroupShareFileCell::layoutSubviews() {
  ui::DetailContactCell::layoutSubviews();
  avatarMaskView()->hide();
  textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  textLabel()->setTextColor(ui::colorWithHex("#191919", 1));
  textLabel()->setFont(ui::systemFont(16));
  ui::Label* detail = detailTextLabel();
  detail->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  detail->setNumberOfLines(0);
  const QRect before = detail->frame();
  // Width of the detail text set in the 14-point system font at the cell's full width, rounded up.
  const int textWidth = qCeil(ui::labelSizeWithWidth(detail->text(), width(), ui::systemFont(14)).width());
  detail->setFrame(QRect(before.x(), before.y() + 5, textWidth, before.height()));
  // QRect::right() is x + width - 1, so a detail line at x 60 and 100 wide gives right 160, a date
  // at x 170, and a date width of the cell width minus 195.
  const int right = detail->frame().right() + 1;
  dateLabel_->setFrame(QRect(right + 10, before.y() + 5, width() - right - 35, 18));
}

}  // namespace screens
