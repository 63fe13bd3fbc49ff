/*
 * Checks how a button resolves its title, colour and images per control state, and the order of
 * touch events it sends. Also checks the helpers that skin a button by a numeric type (background
 * images, font and title colour), set row icons by type and set edge insets by type, plus the
 * QZButton factories. Each test builds a fresh button and reads back per-state values, or measures
 * the laid-out image and title rects.
 */
#include "UiTestSupport.h"
#include "ui/Button.h"
#include "ui/ButtonBackground.h"
#include "ui/ImageExtensions.h"
#include "ui/QZButton.h"

namespace {

using uitest::UiTest;

// Only the title colour is set for highlighted and only the title for selected, so any other
// lookup must fall back to the normal-state value.
TEST_F(UiTest, ButtonStatesFallBackToTheNormalState) {
  ui::Button button;
  button.setFrame(QRect(0, 0, 100, 40));
  button.setTitle("Send");
  button.setTitleColor(Qt::red);
  button.setTitleColor(Qt::blue, ui::ControlStateHighlighted);
  button.setTitle("Sent", ui::ControlStateSelected);
  EXPECT_EQ(button.currentTitle(), "Send");
  button.setHighlighted(true);
  EXPECT_EQ(button.currentTitleColor(), QColor(Qt::blue));
  EXPECT_EQ(button.currentTitle(), "Send");
  button.setHighlighted(false);
  button.setSelected(true);
  EXPECT_EQ(button.currentTitle(), "Sent");
  // Selected has no colour of its own, so red is inherited from the normal state.
  EXPECT_EQ(button.currentTitleColor(), QColor(Qt::red));
  button.setHighlighted(true);
  EXPECT_EQ(button.currentTitle(), "Sent") << "pressed while selected shows the selected title";
  button.setEnabled(false);
  // The state is a bitmask; disabling the button drops the highlighted bit but keeps the selected
  // bit.
  EXPECT_EQ(button.state(), unsigned(ui::ControlStateDisabled | ui::ControlStateSelected));
  EXPECT_FALSE(button.isHighlighted());
}

TEST_F(UiTest, ButtonSendsTouchEventsInOrder) {
  auto* button = new ui::Button;
  button->setFrame(QRect(10, 10, 100, 40));
  window->addSubview(button);
  std::vector<unsigned> events;
  button->addTarget(ui::AllTouchEvents, [&](ui::Control*) {});
  // Every control event is recorded through the controlEvent signal, so the order can be compared
  // as well as the count.
  QObject::connect(button, &ui::Control::controlEvent, [&](unsigned e) { events.push_back(e); });
  int taps = 0;
  button->addTarget(ui::TouchUpInside, [&](ui::Control*) { ++taps; });
  uitest::tap(button);
  EXPECT_EQ(taps, 1);
  // A single tap must yield exactly TouchDown and then TouchUpInside.
  EXPECT_EQ(events, (std::vector<unsigned>{ui::TouchDown, ui::TouchUpInside}));

  events.clear();
  uitest::press(button, QPoint(50, 20));
  EXPECT_TRUE(button->isHighlighted());
  // Dragging 160 points below the 40-point-high button clears the highlight before release.
  uitest::moveTo(button, QPoint(50, 200));
  EXPECT_FALSE(button->isHighlighted());
  uitest::release(button, QPoint(50, 200));
  EXPECT_EQ(taps, 1);
  // Releasing outside sends TouchUpOutside and does not count as a tap.
  EXPECT_EQ(events.back(), ui::TouchUpOutside);

  button->setEnabled(false);
  uitest::tap(button);
  EXPECT_EQ(taps, 1) << "a disabled button takes no taps";
}

TEST_F(UiTest, ImageAndTitleSitSideBySideInTheMiddle) {
  ui::Button button;
  button.setFrame(QRect(0, 0, 200, 60));
  button.setImage(ui::Image::named("cellCall_normal"));
  // A 30x30 image in a 200x60 frame sits at ((200-30)/2, (60-30)/2) = (85, 15).
  EXPECT_EQ(button.imageRect(), QRect(85, 15, 30, 30)) << "an image alone is centred";
  button.setTitle("Call");
  const QRect title = button.titleRect();
  const QRect image = button.imageRect();
  // The title starts on the pixel right after the image, and the pair together is centred on x =
  // 100 within one point.
  EXPECT_EQ(image.right() + 1, title.left());
  EXPECT_NEAR((image.left() + title.right()) / 2.0, 100, 1.0);
}

TEST_F(UiTest, SkinFiveIsBoldWhiteOnRedWithNoDisabledImage) {
  ui::Button button;
  // Skin type 5 has no disabled background, yet the title is set for all three states.
  ui::addBackgroundWithTitle(&button, 5, "Log out");
  EXPECT_TRUE(button.titleLabel()->font().bold());
  EXPECT_EQ(button.titleLabel()->font().pixelSize(), 20);
  EXPECT_EQ(button.titleColorForState(ui::ControlStateNormal), QColor(Qt::white));
  EXPECT_EQ(button.backgroundImageForState(ui::ControlStateNormal).name(), "btn_bg_red");
  EXPECT_EQ(button.backgroundImageForState(ui::ControlStateHighlighted).name(), "btn_pressed_bg_red");
  EXPECT_FALSE(button.hasBackgroundImageFor(ui::ControlStateDisabled));
  for (unsigned s : {ui::ControlStateNormal, ui::ControlStateHighlighted, ui::ControlStateDisabled}) {
    EXPECT_EQ(button.titleForState(s), "Log out");
  }
}

// Each row gives the expected normal and disabled background names, the font size, boldness and
// highlighted title colour for one skin type.
TEST_F(UiTest, SkinsUseTheTableOfTypes) {
  struct Case {
    unsigned type;
    const char* normal;
    const char* disabled;
    int size;
    bool bold;
    QColor color;
  };
  const Case cases[] = {
      {1, "btn_inMain", nullptr, 15, true, QColor(0x5d, 0x63, 0x6d)},
      {2, "btn_inList", nullptr, 12, false, QColor(0x3b, 0x41, 0x49)},
      {3, "btn_inSlideMenu", "btn_inSlideMenu_disabled", 15, false, Qt::white},
      {10, "green_button", "green_button", 15, false, Qt::white},
      {12, "searchCancel", nullptr, 14, false, QColor(0x19, 0x19, 0x19)},
      {17, "btn_grayWhite", nullptr, 14, false, QColor(0x77, 0x77, 0x77)},
      {24, "deleteMixGroup", nullptr, 14, false, QColor(0xaa, 0xaa, 0xaa)},
      {25, "btn_bg_green", nullptr, 20, true, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ui::Button button;
    ui::addBackgroundWithTitle(&button, c.type, "x");
    EXPECT_EQ(button.backgroundImageForState(ui::ControlStateNormal).name(), c.normal);
    if (c.disabled) {
      EXPECT_EQ(button.backgroundImageForState(ui::ControlStateDisabled).name(), c.disabled);
    } else {
      EXPECT_FALSE(button.hasBackgroundImageFor(ui::ControlStateDisabled));
    }
    EXPECT_EQ(button.titleLabel()->font().pixelSize(), c.size);
    EXPECT_EQ(button.titleLabel()->font().bold(), c.bold);
    // Only RGB is compared, so the alpha of the table colour does not matter.
    EXPECT_EQ(button.titleColorForState(ui::ControlStateHighlighted).rgb(), c.color.rgb());
  }
  // Type 7 and any unknown type: no images, a 15-point white title in all states.
  for (unsigned type : {7u, 9u, 99u}) {
    ui::Button button;
    ui::addBackgroundWithTitle(&button, type, "Plain");
    EXPECT_FALSE(button.hasBackgroundImageFor(ui::ControlStateNormal));
    EXPECT_FALSE(button.hasBackgroundImageFor(ui::ControlStateHighlighted));
    EXPECT_EQ(button.titleLabel()->font().pixelSize(), 15);
    EXPECT_EQ(button.titleForState(ui::ControlStateDisabled), "Plain");
  }
}

TEST_F(UiTest, EveryStateStretchesWithTheCapsOfTheNormalImage) {
  ui::Button button;
  // Type 0 gives the normal image 15-point caps, and the pressed image must reuse the same caps so
  // both stretch alike.
  ui::addBackgroundWithTitle(&button, 0, "x");
  const ui::Image normal = button.backgroundImageForState(ui::ControlStateNormal);
  const ui::Image pressed = button.backgroundImageForState(ui::ControlStateHighlighted);
  EXPECT_EQ(normal.leftCapWidth(), 15);
  EXPECT_EQ(normal.topCapHeight(), 15);
  EXPECT_EQ(pressed.leftCapWidth(), normal.leftCapWidth());
  EXPECT_EQ(pressed.topCapHeight(), normal.topCapHeight());
}

TEST_F(UiTest, RowActionIconsByType) {
  ui::Button button;
  // Type 20 sets the call icon; the pressed icon is derived from it, not loaded by name.
  ui::setImageWithType(&button, 20);
  EXPECT_EQ(button.imageForState(ui::ControlStateNormal).name(), "cellCall_normal");
  const ui::Image pressed = button.imageForState(ui::ControlStateHighlighted);
  ASSERT_FALSE(pressed.isNull());
  // The pressed icon is the icon's shape in blue.
  const QImage bits = pressed.bitmap();
  bool blue = false;
  // The scan stops at the first fully opaque pixel with blue 255 and red 0.
  for (int y = 0; y < bits.height() && !blue; ++y) {
    for (int x = 0; x < bits.width() && !blue; ++x) {
      const QColor c = bits.pixelColor(x, y);
      blue = c.alpha() == 255 && c.blue() == 255 && c.red() == 0;
    }
  }
  EXPECT_TRUE(blue);
  // Type 17 clears the image in the normal, highlighted and disabled states.
  ui::setImageWithType(&button, 17);
  EXPECT_FALSE(button.hasImageFor(ui::ControlStateNormal));
  EXPECT_FALSE(button.hasImageFor(ui::ControlStateHighlighted));
  EXPECT_FALSE(button.hasImageFor(ui::ControlStateDisabled));
}

TEST_F(UiTest, EdgeInsetsTypeOnePutsTheImageAboveTheTitle) {
  ui::Button button;
  button.setFrame(QRect(0, 0, 80, 80));
  button.setImage(ui::Image::named("cellChat_normal"));
  button.setTitle("Chat");
  // Layout runs first so that the label and image sizes read below are measured ones.
  button.layoutIfNeeded();
  ui::setEdgeInsetsType(&button, 0);
  // Switching from type 0 to type 2 must leave both insets at zero.
  ui::setEdgeInsetsType(&button, 2);
  EXPECT_TRUE(button.imageEdgeInsets().isZero());
  EXPECT_TRUE(button.titleEdgeInsets().isZero());
  const double tw = button.titleLabel()->width(), th = button.titleLabel()->height();
  const double iw = button.imageView()->width(), ih = button.imageView()->height();
  ui::setEdgeInsetsType(&button, 1);
  // Type 1 lifts the image by the title height and moves it sideways by half the title width; for
  // example, tw = 40 and th = 20 give {-20, 20, 0, -20}.
  EXPECT_EQ(button.imageEdgeInsets(), (ui::EdgeInsets{-th, tw / 2, 0, -tw / 2}));
  EXPECT_EQ(button.titleEdgeInsets(), (ui::EdgeInsets{-6, -iw, -ih, 0}));
  EXPECT_LT(button.imageRect().center().y(), button.titleRect().center().y());
  EXPECT_NEAR(button.imageRect().center().x(), 40, 1.5);
  EXPECT_NEAR(button.titleRect().center().x(), 40, 1.5);
}

TEST_F(UiTest, QZButtonFactories) {
  // The factories return buttons with no parent, so unique_ptr frees them.
  std::unique_ptr<ui::Button> skinned(ui::QZButton::buttonWithTypeTitle(4, "Send"));
  EXPECT_EQ(skinned->buttonType(), ui::ButtonType::Custom);
  EXPECT_EQ(skinned->backgroundImageForState(ui::ControlStateNormal).name(), "btn_inBtm_emphasize");
  std::unique_ptr<ui::Button> camera(ui::QZButton::buttonWithTypeWithImageName(9, "cellChat_normal"));
  EXPECT_EQ(camera->imageForState(ui::ControlStateNormal).name(), "cellChat_normal");
  // Type 9 centres its image, while type 3 scales it to fill.
  EXPECT_EQ(camera->contentMode(), ui::ContentMode::Center);
  std::unique_ptr<ui::Button> plain(ui::QZButton::buttonWithTypeWithImageName(3, "cellChat_normal"));
  EXPECT_EQ(plain->contentMode(), ui::ContentMode::ScaleToFill);
}

}  // namespace
