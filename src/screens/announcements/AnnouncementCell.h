#pragma once
#include "ui/GroupedTableCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace screens::announcements {

// A row of the announcement list: the subject, the sender, the day and the
// unread dot (red and shown until the announcement is read).
class AnnouncementCell : public ui::GroupedTableCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "AnnouncementListTableViewCellId";

  AnnouncementCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::Label* themeLable() const { return themeLable_; }
  ui::Label* senderNameLable() const { return senderNameLable_; }
  ui::Label* sendTimeLable() const { return sendTimeLable_; }
  ui::ImageView* unreadImageV() const { return unreadImageV_; }
  bool isRead() const { return isRead_; }
  void setIsRead(bool read);

 protected:
  void layoutSubviews() override;

 private:
  ui::Label* themeLable_;
  ui::Label* senderNameLable_;
  ui::Label* sendTimeLable_;
  ui::ImageView* unreadImageV_;
  bool isRead_ = false;
};

}  // namespace screens::announcements
