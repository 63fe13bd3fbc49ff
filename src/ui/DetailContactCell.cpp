#include "ui/DetailContactCell.h"

#include "ui/Accessibility.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Device.h"
#include "ui/FocusRing.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Mask.h"

namespace ui {

DetailContactCell::DetailContactCell(CellStyle, const QString& reuseIdentifier, QWidget* parent)
    : GroupedTableCell(CellStyle::Subtitle, reuseIdentifier, parent) {
  setDrawsOwnSeparator(true);
  ImageView* avatar = imageView();
  showMaskViewWithImageName(avatar, "btn_mask1");
  avatarOverlay_ = maskViewOf(avatar);
  avatar->setCornerRadius(3.5);
  avatar->setClipsToBounds(true);

  avatarMaskView_ = new ImageView(contentView());
  avatarMaskView_->setCornerRadius(3.5);
  avatarMaskView_->setClipsToBounds(true);
  avatarMaskView_->setImage(Image::named("avatarMask"));
  avatarMaskView_->setAlpha(0.7);
  avatarMaskView_->hide();

  textLabel()->setTextColor(colorWithHex("#191919", 1));
  textLabel()->setFont(boldSystemFont(16));
  textLabel()->setBackgroundColor(Qt::transparent);
  detailTextLabel()->setTextColor(colorWithHex("#aaaaaa", 1));
  detailTextLabel()->setFont(systemFont(13));
  detailTextLabel()->setBackgroundColor(Qt::transparent);

  statusImageView_ = new ImageView(Image::named("stopMsg"), nullptr);
  statusImageView_->hide();
  avatar->addSubview(statusImageView_);

  checkBtn_ = new Button(ButtonType::Custom);
  checkBtn_->setFrame(QRect(Device::kScreenWidth - 60, 17, 30, 30));
  checkBtn_->hide();
  checkBtn_->setBackgroundImage(Image::named("checkbox2"), ControlStateNormal);
  checkBtn_->setBackgroundImage(Image::named("checkbox2_greenpressed"), ControlStateHighlighted);
  addSubview(checkBtn_);

  bgBtn_ = new Button(ButtonType::Custom);
  bgBtn_->setBackgroundColor(Qt::transparent);
  bgBtn_->setUserInteractionEnabled(false);
  addSubview(bgBtn_);
  // The clear button over the row is the check box the keys reach: the
  // ring shows around the box, not around the whole row again.
  FocusRing::setShownBy(bgBtn_, checkBtn_);
  setNeedsLayout();
}

DetailContactCell::~DetailContactCell() {
  // Views the layout took out of the avatar are still this cell's.
  if (statusImageView_ && !superview(statusImageView_)) delete statusImageView_.data();
  if (avatarOverlay_ && !superview(avatarOverlay_)) delete avatarOverlay_.data();
}

void DetailContactCell::setPicking(bool pickable, bool picked) {
  checkBtn_->setVisible(pickable);
  checkBtn_->setUserInteractionEnabled(false);
  checkBtn_->setBackgroundImage(Image::named(picked ? "checkbox2_greenpressed" : "checkbox2"), ControlStateNormal);
  bgBtn_->setEnabled(true);
  bgBtn_->setUserInteractionEnabled(pickable);
  bgBtn_->setSelected(picked);
  setAccessibleRole(bgBtn_, QAccessible::CheckBox);
  bgBtn_->setAccessibleName(textLabel()->text());
  bgBtn_->setAccessibleDescription(QString());
  setAccessibleDescription(QString());
}

void DetailContactCell::setUnpickable(const QString& reason) {
  checkBtn_->hide();
  bgBtn_->removeAllActions();
  bgBtn_->setSelected(false);
  // Disabled, the button lets a press through to the row and reads as unavailable.
  bgBtn_->setUserInteractionEnabled(true);
  bgBtn_->setEnabled(false);
  setAccessibleRole(bgBtn_, QAccessible::ListItem);
  bgBtn_->setAccessibleName(textLabel()->text());
  bgBtn_->setAccessibleDescription(reason);
  // The row, reached with Tab, says the same.
  setAccessibleDescription(reason);
}

void DetailContactCell::layoutSubviews() {
  GroupedTableCell::layoutSubviews();
  ImageView* avatar = imageView();
  // Everything inside the avatar goes (the mask overlay and the status
  // view put there at creation): the rounding comes from the corner radius.
  for (QWidget* child : avatar->subviews()) removeFromSuperview(child);
  const int cw = contentView()->width(), ch = contentView()->height();
  const QRect avatarFrame = makeRect(10, (ch - 44) / 2.0, 44, 44);
  avatar->setFrame(avatarFrame);
  const double y = detailTextLabel()->text().isEmpty() ? ch / 2.0 - 10 : avatarFrame.y() + 4;
  textLabel()->setFrame(makeRect(64, y, cw - 74, 20));
  detailTextLabel()->setFrame(makeRect(64, y + 17, cw - 74, 20));
  if (statusImageView_) statusImageView_->setFrame(QRect(31, 31, 13, 13));
  avatarMaskView_->setFrame(avatarFrame);
  avatarMaskView_->raise();
  bgBtn_->setFrame(QRect(0, 0, width(), height()));
  checkBtn_->raise();
  bgBtn_->raise();
}

}  // namespace ui
