#pragma once
#include "ui/GroupedTableCell.h"

namespace ui {
class Label;
}

namespace screens::announcements {

// The header row of the announcement screen: the sender and the time.
class AnnouncementMessageCell : public ui::GroupedTableCell {
  Q_OBJECT
 public:
  static constexpr const char* kReuseIdentifier = "AnnouncementMessageCellId";

  AnnouncementMessageCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent = nullptr);

  ui::Label* senderNameLable() const { return senderNameLable_; }
  ui::Label* sendTimeLable() const { return sendTimeLable_; }

 protected:
  void layoutSubviews() override;

 private:
  ui::Label* senderNameLable_;
  ui::Label* sendTimeLable_;
};

}  // namespace screens::announcements
