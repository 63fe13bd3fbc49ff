/*
 * Builds an announcement row's subject, sender and time labels and its unread dot inside the
 * cell's content view, and places them again on each layout. The labels share left, vertically
 * centred, transparent styling; the list screen gives them colours and fonts.
 */
#include "screens/announcements/AnnouncementCell.h"

#include "ui/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens::announcements {

namespace {

ui::Label* makeLabel(QWidget* parent) {
  auto* label = new ui::Label(parent);
  label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setBackgroundColor(Qt::transparent);
  return label;
}

}  // namespace

AnnouncementCell::AnnouncementCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::GroupedTableCell(style, reuseIdentifier, parent) {
  themeLable_ = makeLabel(contentView());
  themeLable_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
  senderNameLable_ = makeLabel(contentView());
  sendTimeLable_ = makeLabel(contentView());
  unreadImageV_ = new ui::ImageView(QRect(10, 25, 8, 8), contentView());
  // A new cell starts unread, so its dot shows until the list passes the announcement's state.
  setIsRead(false);
}

void AnnouncementCell::setIsRead(bool read) {
  isRead_ = read;
  unreadImageV_->setImage(ui::Image::named(read ? "grary_point" : "red_point"));
  // A read row keeps the other image set but hidden, so only unread rows show a dot.
  unreadImageV_->setVisible(!read);
}

void AnnouncementCell::layoutSubviews() {
  ui::GroupedTableCell::layoutSubviews();
  themeLable_->setFrame(QRect(28, 20, 180, 20));
  // The sender's x follows the base cell's text label, so the base layout above must run first.
  senderNameLable_->setFrame(QRect(textLabel()->frame().x() + 35, 31, 90, 20));
  // Placed 80 from the right edge of the screen width.
  sendTimeLable_->setFrame(QRect(ui::Device::kScreenWidth - 80, 20, 120, 20));
  unreadImageV_->setFrame(QRect(10, 25, 8, 8));
}

}  // namespace screens::announcements
