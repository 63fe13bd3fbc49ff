/*
 * Builds the pieces the login and server settings screens share: a header band with the icon and a
 * caption, a bordered entry box, two button styles and the version label. Each make function
 * creates its view as a child of the given parent and returns it. The two style functions dress a
 * button the caller already made, and both go through styleButton, which sets the stretchable
 * normal and pressed pictures with the same 5-point caps and rounded clipping.
 */
#include "screens/login/LoginLooks.h"

#include "core/UserTexts.h"
#include "platform/LocalizedStrings.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/RenderMap.h"

namespace screens::loginlooks {

namespace {
constexpr double kCorner = 5;
const ui::EdgeInsets kCaps{5, 5, 5, 5};

// Both pictures stretch only between their 5-point caps, so the corners keep their shape at any
// width. The title also becomes the accessible name.
void styleButton(ui::Button* button, const QString& title, const char* normal) {
  button->setBackgroundImage(ui::Image::named(normal).resizableImage(kCaps));
  button->setBackgroundImage(ui::Image::named("QZButton_Select").resizableImage(kCaps), ui::ControlStateHighlighted);
  button->setTitle(title);
  button->setCornerRadius(kCorner);
  button->setClipsToBounds(true);
  button->setAccessibleName(title);
}
}  // namespace

QColor textColor() { return ui::colorWithHex("#333333", 1.0); }

ui::View* makeHeaderBand(QWidget* parent, const QRect& frame, const QColor& band, const QString& caption) {
  auto* header = new ui::View(frame, parent);
  header->setObjectName("headBgView");
  header->setBackgroundColor(band);
  const int iconSide = 64;
  auto* icon = new ui::ImageView(ui::Image::named("app_icon"), header);
  // The icon is centred across the band and lifted above its middle. For a 190-high band it spans
  // y 43 to 106, and the caption starts 14 below its bottom edge, at 120.
  icon->setFrame(QRect((frame.width() - iconSide) / 2, frame.height() / 2 - 52, iconSide, iconSide));
  auto* label = new ui::Label(QRect(0, icon->frame().bottom() + 14, frame.width(), 28), header);
  label->setText(caption);
  label->setTextAlignment(Qt::AlignHCenter);
  label->setFont(ui::boldSystemFont(20));
  label->setTextColor(Qt::white);
  return header;
}

ui::View* makeFieldBox(QWidget* parent, const QRect& frame) {
  auto* box = new ui::View(frame, parent);
  ui::ImageView* picture = ui::addBackgroundImageWithImageNameCapInsets(box, "TableCellBg_Bottom", kCaps);
  box->setCornerRadius(kCorner);
  box->setClipsToBounds(true);
  // The picture is a group's last row, open at the top: the box closes it
  // with its border, which the picture (drawn over the box) leaves free.
  box->setBorder(1, QColor(212, 212, 217));
  // Inset one point on each side so the 1-point border stays visible around the stretched picture.
  picture->setFrame(box->rect().adjusted(1, 1, -1, -1));
  return box;
}

void styleMainButton(ui::Button* button, const QString& title) {
  styleButton(button, title, "QZButton_Custom");
  button->setTitleColor(Qt::white);
  button->titleLabel()->setFont(ui::boldSystemFont(15));
}

void styleSecondButton(ui::Button* button, const QString& title) {
  styleButton(button, title, "QZButton_grayCustom");
  button->setTitleColor(textColor());
  button->setTitleColor(Qt::white, ui::ControlStateHighlighted);
  button->titleLabel()->setFont(ui::systemFont(15));
}

ui::Label* makeVersionLabel(QWidget* parent, const QRect& frame) {
  auto* label = new ui::Label(frame, parent);
  label->setObjectName("versionLab");
  label->setText(QString::fromStdString(platform::localized(core::texts::kLoginVersion)));
  label->setTextAlignment(Qt::AlignHCenter);
  label->setFont(ui::systemFont(12));
  label->setTextColor(textColor());
  return label;
}

}  // namespace screens::loginlooks
