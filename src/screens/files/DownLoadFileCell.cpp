/*
 * Shows a downloaded file as an icon and a one-line name in fixed frames, and uses the inherited
 * check box only as a tick that shows state. setChecked stores the flag and swaps the box's image.
 * layoutSubviews hides the inherited picture and texts each time, after the base has laid them
 * out.
 */
#include "screens/files/DownLoadFileCell.h"

#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace screens {

DownLoadFileCell::DownLoadFileCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::DetailContactCell(style, reuseIdentifier, parent) {
  fileTypeImageV_ = new ui::ImageView(contentView());
  fileTypeImageV_->setContentMode(ui::ContentMode::ScaleAspectFit);
  fileNameLab_ = new ui::Label(contentView());
  fileNameLab_->setBackgroundColor(Qt::transparent);
  fileNameLab_->setFont(ui::systemFont(15));
  fileNameLab_->setTextColor(textLabel()->textColor());
  fileNameLab_->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
  // The box only shows the state: taps reach the row, and setChecked swaps the image.
  checkBtn()->setUserInteractionEnabled(false);
  setChecked(false);
}

void DownLoadFileCell::setChecked(bool checked) {
  checked_ = checked;
  checkBtn()->setBackgroundImage(ui::Image::named(checked ? "checkbox2_greenpressed" : "checkbox2"));
}

void DownLoadFileCell::layoutSubviews() {
  // The base runs first, so the hides and fixed frames below override its layout.
  ui::DetailContactCell::layoutSubviews();
  // The contact row's own picture and texts are not used here.
  imageView()->hide();
  textLabel()->hide();
  detailTextLabel()->hide();
  fileTypeImageV_->setFrame(QRect(10, 10, 40, 40));
  fileNameLab_->setFrame(QRect(60, 20, 200, 25));
  checkBtn()->setFrame(QRect(270, 17, 30, 30));
}

}  // namespace screens
