/*
 * Builds button skins from a table keyed by a type number. skinFor searches the table linearly and
 * returns a plain skin when no entry matches. addBackgroundWithTitle applies the font, title
 * colour, stretched background per state and the same title to the normal, highlighted and
 * disabled states. setImageWithType maps types 18 to 21 to icons with tinted pressed and disabled
 * variants. setEdgeInsetsType reads the current frames of the image view and title label, so its
 * result depends on a layout having already happened.
 */
#include "ui/ButtonBackground.h"

#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/Fonts.h"
#include "ui/ImageExtensions.h"

namespace ui {

namespace {

// A null image name leaves that state without its own background, because setBackgroundImage
// erases the entry for a null image, so the button falls back to another state's image.
struct Skin {
  unsigned type;
  const char* normal;
  const char* highlighted;
  const char* disabled;
  double fontSize;
  bool bold;
  const char* color;  // "#rrggbb", or nullptr for white
};

// The type numbers have gaps. Types 7 to 9, 16, 18 to 21, 23 and any number above 25 get the plain
// skin.
constexpr Skin kSkins[] = {
    {0, "btn_inBtm.png", "btn_inBtm_active.png", nullptr, 15, false, nullptr},
    {1, "btn_inMain.png", "btn_inMain_active.png", nullptr, 15, true, "#5d636d"},
    {2, "btn_inList.png", "btn_inList_active.png", nullptr, 12, false, "#3b4149"},
    {3, "btn_inSlideMenu.png", "btn_inSlideMenu_active.png", "btn_inSlideMenu_disabled.png", 15, false, nullptr},
    {4, "btn_inBtm_emphasize.png", "btn_inBtm_emphasize_active.png", nullptr, 15, false, nullptr},
    {5, "btn_bg_red.png", "btn_pressed_bg_red.png", nullptr, 20, true, nullptr},
    {6, "LightGrayBtn.png", "LightGrayBtnClick.png", nullptr, 15, false, nullptr},
    {10, "green_button.png", "green_button_click.png", "green_button.png", 15, false, nullptr},
    {11, "accessBtn.png", "accessBtn.png", nullptr, 15, false, nullptr},
    {12, "searchCancel.png", nullptr, nullptr, 14, false, "#191919"},
    {13, "searchNetBtn.png", "searchNetBtn.png", nullptr, 15, false, "#191919"},
    {14, "loginBtn.png", nullptr, nullptr, 15, false, "#191919"},
    {15, "registerBtn.png", nullptr, nullptr, 15, false, nullptr},
    {17, "btn_grayWhite.png", "btn_grayWhiteClicked.png", nullptr, 14, false, "#777777"},
    {22, "white_button.png", "white_button.png", nullptr, 14, false, "#191919"},
    {24, "deleteMixGroup.png", nullptr, nullptr, 14, false, "#aaaaaa"},
    {25, "btn_bg_green.png", "btn_bg_green.png", nullptr, 20, true, nullptr},
};

// The sentinel type is never searched for, because this entry is only ever returned, not listed.
// It has no image names, so all three backgrounds are erased.
constexpr Skin kPlainSkin{~0u, nullptr, nullptr, nullptr, 15, false, nullptr};

// The first matching entry wins.
const Skin& skinFor(unsigned type) {
  for (const Skin& s : kSkins) {
    if (s.type == type) return s;
  }
  return kPlainSkin;
}

const char* iconFor(unsigned type) {
  switch (type) {
    case 18:
      return "cellChat_normal.png";
    case 19:
      return "cellSms_normal.png";
    case 20:
      return "cellCall_normal.png";
    case 21:
      return "cellGroup_normal.png";
    default:
      return nullptr;
  }
}

}  // namespace

void addBackgroundWithTitle(Button* button, unsigned type, const QString& title) {
  if (!button) return;
  const Skin& skin = skinFor(type);
  const Image normal = skin.normal ? Image::named(skin.normal) : Image();
  // Every state is stretched with the caps of the normal image.
  const int leftCap = static_cast<int>(normal.width() / 2);
  const int topCap = static_cast<int>(normal.height() / 2);
  // Missing names and images that fail to load both become null images, which setBackgroundImage
  // turns into erasures.
  auto stretched = [&](const char* name) {
    const Image image = name ? Image::named(name) : Image();
    return image.isNull() ? Image() : image.stretchableImage(leftCap, topCap);
  };
  // The font goes straight onto the label. The later setTitle calls trigger refresh, which relays
  // out the title with it.
  button->titleLabel()->setFont(skin.bold ? boldSystemFont(skin.fontSize) : systemFont(skin.fontSize));
  button->titleLabel()->setShadowOffset(QPointF(0, 0));
  // Only the normal and highlighted states get this colour. A disabled button resolves through
  // lookup to its own disabled entry if present (System buttons have one from their constructor),
  // and otherwise to this normal colour.
  const QColor color = skin.color ? colorWithHex(skin.color, 1.0) : QColor(Qt::white);
  button->setTitleColor(color, ControlStateNormal);
  button->setTitleColor(color, ControlStateHighlighted);
  button->setBackgroundImage(stretched(skin.normal), ControlStateNormal);
  button->setBackgroundImage(stretched(skin.highlighted), ControlStateHighlighted);
  button->setBackgroundImage(stretched(skin.disabled), ControlStateDisabled);
  // The same title goes to three states, replacing any earlier per-state titles there. The
  // selected state still resolves through lookup.
  button->setTitle(title, ControlStateNormal);
  button->setTitle(title, ControlStateHighlighted);
  button->setTitle(title, ControlStateDisabled);
}

void setImageWithType(Button* button, unsigned type) {
  if (!button) return;
  const char* name = iconFor(type);
  const Image icon = name ? Image::named(name) : Image();
  // Without an icon, the images of all three states are erased, so the button shows none.
  if (icon.isNull()) {
    button->setImage(Image(), ControlStateNormal);
    button->setImage(Image(), ControlStateHighlighted);
    button->setImage(Image(), ControlStateDisabled);
    return;
  }
  button->setImage(icon, ControlStateNormal);
  // The pressed icon is tinted with the same blue as the system tint, and the disabled one with
  // grey at alpha 0.1.
  button->setImage(tintedImageWithColor(icon, QColor(0, 122, 255)), ControlStateHighlighted);
  button->setImage(tintedImageWithColor(icon, colorWithHex("#a0a0a0", 0.1)), ControlStateDisabled);
}

// Only type 1 acts. The insets come from the subviews' current widths and heights, which are
// whatever their last layout gave them.
void setEdgeInsetsType(Button* button, int type) {
  if (!button || type != 1) return;
  const double iw = button->imageView()->width(), ih = button->imageView()->height();
  const double tw = button->titleLabel()->width(), th = button->titleLabel()->height();
  button->setImageEdgeInsets(EdgeInsets{-th, tw / 2, 0, -tw / 2});
  button->setTitleEdgeInsets(EdgeInsets{-6, -iw, -ih, 0});
}

}  // namespace ui
