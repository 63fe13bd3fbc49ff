/*
 * Draws one folder-list row. The constructor creates the icon, label, rule and tap button once.
 * `setFile` fills them and requests layout, and `layoutSubviews` places them at fixed frames on
 * each layout pass.
 */
#include "screens/files/AttachmentListCell.h"

#include "screens/messages/rows/MessageRowTexts.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

AttachmentListCell::AttachmentListCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::TableViewCell(style, reuseIdentifier, parent) {
  setSelectionStyle(ui::CellSelectionStyle::None);
  // All subviews are children of `contentView`, so they live and die with the cell.
  fileImageView_ = new ui::ImageView(contentView());
  fileImageView_->setCornerRadius(8);
  fileImageView_->setClipsToBounds(true);
  fileImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  fileNameLb_ = new ui::Label(contentView());
  fileNameLb_->setFont(ui::boldSystemFont(12));
  fileNameLb_->setBackgroundColor(Qt::transparent);
  lineView_ = new ui::View(contentView());
  lineView_->setBackgroundColor(QColor(224, 224, 224));
  // The button is created last, so it sits above the icon and label and receives taps anywhere in
  // the row.
  tapButt_ = new ui::Button(ui::ButtonType::Custom, contentView());
  tapButt_->setObjectName("attachmentRowButton");
}

void AttachmentListCell::setFile(const QString& filename, const QString& filetype, bool isFolder) {
  filename_ = filename;
  filetype_ = filetype;
  isFolder_ = isFolder;
  fileNameLb_->setText(filename);
  // The icon is chosen from the file name, or is the folder icon when `isFolder` is set.
  fileImageView_->setImage(ui::Image::named(rowtexts::fileIconName(filename, isFolder)));
  tapButt_->setAccessibleName(filename);
  setAccessibleName(filename);
  setNeedsLayout();
}

void AttachmentListCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  fileImageView_->setFrame(QRect(20, 10, 60, 60));
  // The font is set on every layout, so the regular 15-point font is what shows, not the bold
  // 12-point one set at construction.
  fileNameLb_->setFont(ui::systemFont(15));
  fileNameLb_->setFrame(QRect(85, 25, 160, 25));
  // The rule is the cell's bottom pixel row, recomputed from the current height.
  lineView_->setFrame(QRect(0, height() - 1, width(), 1));
  tapButt_->setFrame(QRect(0, 0, contentView()->width(), contentView()->height()));
}

}  // namespace screens
