#include "shell/SliderTableCell.h"

#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RenderMap.h"

namespace shell {

SliderTableCell::SliderTableCell(ui::CellStyle style, const QString& reuseIdentifier, QWidget* parent)
    : ui::ZXTableViewCell(style, reuseIdentifier, parent) {
  hvImageView()->setContentMode(ui::ContentMode::Center);
  ui::Label* title = hvTextLabel();
  title->setFont(ui::systemFont(17));
  title->setTextColor(ui::colorWithHex("#aaaaaa", 1));
  title->setHighlightedTextColor(ui::colorWithHex("#ffffff", 1));
  title->setShadowColor(Qt::black);
  title->setShadowOffset(QPointF(0.5, 0.5));

  auto* selected = new ui::View(contentView()->bounds());
  ui::setAutoresizingMask(selected, ui::FlexibleWidth);
  ui::addBackgroundImageWithImageName(selected, "mixGroupSelectedBg.png");
  setSelectedBackgroundView(selected);

  const ui::Image arrow = ui::Image::named("sliderArrows_normal.png");
  auto* accessory = new ui::ImageView(arrow);
  accessory->setHighlightedImage(ui::Image::named("sliderArrows_pressed.png"));
  accessory->setContentMode(ui::ContentMode::Center);
  accessory->setFrame(ui::makeRect(0, 0, arrow.width(), arrow.height()));
  setAccessoryType(ui::CellAccessoryType::DisclosureIndicator);
  setAccessoryView(accessory);
}

void SliderTableCell::layoutSubviews() {
  ui::ZXTableViewCell::layoutSubviews();
  hvTextLabel()->setFrame(ui::makeRect(60, (height() - 40) / 2.0, 135, 40));
}

}  // namespace shell
