/*
 * Builds the header row's two bold grey labels, sender name and send time, and places them on each
 * layout relative to the cell's own text label.
 */
#include "screens/announcements/AnnouncementMessageCell.h"

#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/Fonts.h"
#include "ui/Label.h"

namespace screens::announcements {

namespace {

ui::Label* makeLabel(QWidget* parent, double size) {
  auto* label = new ui::Label(parent);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setBackgroundColor(Qt::transparent);
  label->setFont(ui::boldSystemFont(size));
  label->setTextColor(ui::colorWithHex("#a6a6a6", 1));
  return label;
}

}  // namespace

AnnouncementMessageCell::AnnouncementMessageCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::GroupedTableCell(style, reuseIdentifier, parent) {
  senderNameLable_ = makeLabel(contentView(), 16);
  sendTimeLable_ = makeLabel(contentView(), 14);
}

// The time label is placed from the device screen width, not the cell's: 180 points in from the
// right edge and 160 wide, so it ends 20 short of it.
void AnnouncementMessageCell::layoutSubviews() {
  ui::GroupedTableCell::layoutSubviews();
  const QRect text = textLabel()->frame();
  senderNameLable_->setFrame(QRect(text.x() + 32, text.y() + 7, 90, 20));
  sendTimeLable_->setFrame(QRect(ui::Device::kScreenWidth - 180, text.y() + 7, 160, 20));
}

}  // namespace screens::announcements
