/*
 * Builds a table row with its own avatar, title label, detail label and two separator lines, all
 * placed by hand in `layoutSubviews`. Each setter in the header stores its flag and asks for
 * layout, so the row's look is rebuilt from these fields on every layout pass, not at the time of
 * the call.
 */
#include "ui/ZXTableViewCell.h"

#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

namespace ui {

ZXTableViewCell::ZXTableViewCell(CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent), cellStyle_(static_cast<int>(style)) {
  hvImageView_ = new ImageView(contentView());
  hvTextLabel_ = new Label(contentView());
  hvTextLabel_->setBackgroundColor(Qt::transparent);
  hvTextLabel_->setFont(boldSystemFont(15));
  hvTextLabel_->setTextColor(colorWithHex("#191919", 1));
  hvTextLabel_->setHighlightedTextColor(Qt::white);
  hvTextLabel_->setLineBreakMode(LineBreakMode::WordWrap);
  hvDetailLabel_ = new Label(contentView());
  hvDetailLabel_->setBackgroundColor(Qt::transparent);
  hvDetailLabel_->setFont(systemFont(12));
  hvDetailLabel_->setTextColor(colorWithHex("#aaaaaa", 1));
  hvDetailLabel_->setHighlightedTextColor(colorWithHex("#aaaaaa", 1));
  hvDetailLabel_->setLineBreakMode(LineBreakMode::WordWrap);
  separatorHeaderView_ = new View(contentView());
  separatorFooterView_ = new View(contentView());
  hvImageView_->setUserInteractionEnabled(true);
  // The tap recogniser is always attached; whether a tap reaches it is decided in `layoutSubviews`
  // by `imageTapEabled_`.
  addGestureRecognizer(hvImageView_, new TapGestureRecognizer([this](GestureRecognizer*) { avatarTap(); }));
  setNeedsLayout();
}

void ZXTableViewCell::setSelected(bool selected, bool animated) {
  TableViewCell::setSelected(selected, animated);
  // The base class applies the selection first; after it, the style follows `hightEabled_`: Blue
  // when it is set (the default), None otherwise.
  setSelectionStyle(hightEabled_ ? CellSelectionStyle::Blue : CellSelectionStyle::None);
}

void ZXTableViewCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const int w = width(), h = height();
  hvImageView_->setVisible(!hideImageView_);
  // `x` is where the labels start: 11 with no avatar, or 49 with one, which is the avatar's 6 plus
  // its 37 width plus a 6-point gap.
  int x;
  if (hideImageView_) {
    hvImageView_->setFrame(QRect());
    x = 11;
  } else {
    // The avatar is centred vertically: in a 44-point row its top is (44 - 37) / 2 = 3.5.
    hvImageView_->setFrame(makeRect(6, (h - 37) / 2.0, 37, 37));
    x = 49;
  }
  // This overrides the `true` set in the constructor, so with the default `false` the avatar takes
  // no taps until enabled.
  hvImageView_->setUserInteractionEnabled(imageTapEabled_);
  // With `labelFrameEnabled_` set, the label frames are left as the caller placed them. Only
  // styles 0 and 3 are laid out here; any other style leaves the frames unchanged too.
  if (!labelFrameEnabled_) {
    if (cellStyle_ == 0) {
      hvTextLabel_->setFrame(makeRect(x, (h - 40) / 2.0, 135, 40));
    } else if (cellStyle_ == 3) {
      // Style 3 stacks the title over the detail: 8 to 29, then 29 to 50.
      hvTextLabel_->setFrame(QRect(x, 8, 135, 21));
      hvDetailLabel_->setFrame(QRect(x, 29, 135, 21));
    }
  }
  switch (separtorColorType_) {
    case 0:
      separatorHeaderView_->setBackgroundColor(colorWithHex("#fdfdfd", 1));
      separatorFooterView_->setBackgroundColor(colorWithHex("#e2e2e2", 1));
      separatorHeaderView_->setFrame(QRect(0, 0, w, 1));
      separatorFooterView_->setFrame(QRect(0, h - 1, w, 1));
      break;
    case 1:
      separatorHeaderView_->setBackgroundColor(colorWithHex("#f2f2f2", 1));
      separatorFooterView_->setBackgroundColor(colorWithHex("#cecece", 1));
      separatorHeaderView_->setFrame(QRect());
      separatorFooterView_->setFrame(QRect(0, h - 1, w, 1));
      break;
    case 2:
      separatorHeaderView_->setBackgroundColor(colorWithHex("#292929", 1));
      separatorFooterView_->setBackgroundColor(colorWithHex("#3d3d3d", 1));
      separatorHeaderView_->setFrame(QRect(0, h - 2, w, 0));
      separatorFooterView_->setFrame(QRect(0, h - 1, w, 1));
      break;
    case 3:
      separatorHeaderView_->setBackgroundColor(QColor(84, 164, 232));
      separatorFooterView_->setBackgroundColor(QColor(84, 164, 232));
      separatorHeaderView_->setFrame(QRect(0, h - 2, w, 0));
      separatorFooterView_->setFrame(QRect(0, h - 1, w, 1));
      break;
    // Any other scheme makes both lines transparent but leaves their frames as they were.
    default:
      separatorHeaderView_->setBackgroundColor(Qt::transparent);
      separatorFooterView_->setBackgroundColor(Qt::transparent);
      break;
  }
  // This keeps both lines above anything added to the content view after construction.
  separatorHeaderView_->raise();
  separatorFooterView_->raise();
}

}  // namespace ui
