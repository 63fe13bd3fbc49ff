#include "screens/contacts/UserDetailCell.h"

#include <QFontMetrics>
#include <algorithm>

#include "ui/Fonts.h"
#include "ui/Label.h"

namespace screens {

UserDetailCell::UserDetailCell(const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(ui::CellStyle::Default, reuseIdentifier, parent),
      nameLabel_(new ui::Label(contentView())),
      detailLabel_(new ui::Label(contentView())) {
  nameLabel_->setObjectName("nameLabel");
  detailLabel_->setObjectName("detailLabel");
  nameLabel_->setFont(ui::systemFont(14));
  detailLabel_->setFont(ui::systemFont(14));
}

int UserDetailCell::titleWidthFor(const QStringList& titles) {
  const QFontMetrics metrics(ui::systemFont(14));
  int width = kTitleWidth;
  for (const QString& title : titles) width = std::max(width, metrics.horizontalAdvance(title) + 1);
  return width;
}

void UserDetailCell::setTitleWidth(int width) {
  titleWidth_ = std::max(kTitleWidth, width);
  setNeedsLayout();
}

// Titles longer than the 40 points they are given (the English ones are)
// widen the title column and move the values along instead of being cut.
void UserDetailCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const int titleWidth = titleWidth_;
  nameLabel_->setFrame(QRect(15, 5, titleWidth, 34));
  const int detailX = std::max(60, 15 + titleWidth + 8);
  detailLabel_->setFrame(QRect(detailX, 5, width() - detailX - 10, 34));
}

}  // namespace screens
