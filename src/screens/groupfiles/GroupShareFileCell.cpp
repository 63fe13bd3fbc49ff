/*
 * A table cell that adds a date label to the detail contact cell's title and detail lines. The
 * constructor gives the date label the detail line's look, and each layout pass narrows the detail
 * line to its text and places the date right after it.
 */
#include "screens/groupfiles/GroupShareFileCell.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace screens::groupfiles {

GroupShareFileCell::GroupShareFileCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent) {
  dateLabel_ = new ui::Label(contentView());
  // The font and colour are copied from the detail label once, at construction; later changes to
  // that label do not reach the date.
  dateLabel_->setFont(detailTextLabel()->font());
  dateLabel_->setTextColor(detailTextLabel()->textColor());
  dateLabel_->setBackgroundColor(Qt::transparent);
  dateLabel_->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The detail line as wide as its text needs, the date after it.
void GroupShareFileCell::layoutSubviews() {
  // The base layout runs first, so `before` is the frame the base gave the detail line, which is
  // then narrowed and shifted.
  ui::DetailContactCell::layoutSubviews();
  textLabel()->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  textLabel()->setTextColor(ui::colorWithHex("#191919", 1));
  textLabel()->setFont(ui::systemFont(16));
  ui::Label* detail = detailTextLabel();
  detail->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  detail->setNumberOfLines(0);
  const QRect before = detail->frame();
  const QFontMetrics metrics(ui::systemFont(14));
  // The width is measured with the 14-point system font, not the label's own font, plus one pixel,
  // and is capped at the screen width: a text measuring 120 gives 121.
  const int needed = std::min(metrics.horizontalAdvance(detail->text()) + 1, ui::Device::kScreenWidth);
  detail->setFrame(QRect(before.x(), before.y() + 5, needed, before.height()));
  const int right = detail->frame().x() + detail->frame().width();
  // The date starts 10 px after the detail's right edge and takes what remains of the cell less 35
  // px. With a cell 375 wide and the detail at x 70, width 121, the right edge is 191, the date
  // sits at 201 and is 149 wide.
  dateLabel_->setFrame(QRect(right + 10, before.y() + 5, width() - right - 35, 18));
}

}  // namespace screens::groupfiles
