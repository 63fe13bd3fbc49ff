// The voice recording overlay: where it sits, its level image for a meter
// reading, its tip states and its warning fade; pictures of it under
// <build>/screenshots/media/.
#include <gtest/gtest.h>

#include <QDir>

#include "data/MultimediaManager.h"
#include "data_tests/MediaFixture.h"
#include "screens/chatinput/RecoderControl.h"
#include "ui/Animations.h"
#include "ui/Delays.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

using screens::RecoderControl;

namespace {

// The world loop becomes the ui run loop in SetUp and is cleared in TearDown, so no later test
// keeps a loop that has gone.
class RecoderControlTest : public mediatest::MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    ui::setRunLoop(&world.loop);
    chat.setBackgroundColor(QColor("#EBEBEB"));
  }
  void TearDown() override { ui::setRunLoop(nullptr); }
  // KVX_SCREENSHOT_DIR comes from the build. The result is false if either creating the folder or
  // saving the picture fails.
  bool screenshot(const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/media";
    return QDir().mkpath(folder) && chat.grab().save(folder + "/" + name + ".png");
  }
  QString tip() const { return control.tipLabel()->text(); }
  // The tip counts as red whenever its background colour has any opacity.
  bool tipIsRed() const { return control.tipLabel()->backgroundColor().alpha() > 0; }

  ui::ScopedAnimationsOff noAnimations;
  ui::View chat{QRect(0, 0, 320, 568)};
  // Declared after `chat`, so the control is destroyed before the view its panel is shown in.
  RecoderControl control{manager};
};

}  // namespace

TEST(RecoderControlLevels, TheIndexFollowsThePowerAndTheImageHeight) {
  struct Case {
    float power;
    double height;
    int index;
  } cases[] = {
      {-40, 61, 0}, {-20, 61, 3}, {-10, 61, 4}, {0, 61, 6},  // the overlay's own 61-point images
      {0, 80, 7},   {0, 200, 7},                              // eight or more become the last
      {-50, 61, 0},                                            // below the floor stays on the first
  };
  for (const Case& c : cases)
    EXPECT_EQ(RecoderControl::levelIndex(c.power, c.height), c.index) << c.power << " dB, " << c.height << " pt";
}

TEST_F(RecoderControlTest, ThePanelSitsAboveTheCentreWithZeroSecondsAndTheCancelTip) {
  EXPECT_EQ(control.panel(), nullptr) << "built on the first show";
  control.showRecordViewInView(&chat);
  ASSERT_NE(control.panel(), nullptr);
  // 193 points wide in a 320-point view gives x = (320 - 193) / 2 ≈ 63. Centred, y would be (568 -
  // 193) / 2 ≈ 187, so 137 places the panel 50 points above the centre.
  EXPECT_EQ(control.panel()->frame(), QRect(63, 137, 193, 193));
  EXPECT_EQ(control.panel()->parentWidget(), &chat);
  EXPECT_EQ(control.timeLabel()->text(), "0:00");
  EXPECT_EQ(tip(), "Moved to here to cancel");
  EXPECT_FALSE(tipIsRed());
  EXPECT_EQ(control.panelAlpha(), 1.0);
  EXPECT_EQ(control.levelView()->frame(), QRect(83, 38, 26, 61));
  ASSERT_EQ(control.imageArray().size(), 8u);
  for (const auto& image : control.imageArray()) EXPECT_FALSE(image.isNull());

  // A power of -40 shows the first image; 0 dB with 61-point images the seventh.
  control.showAnimation(-40);
  EXPECT_EQ(control.levelView()->image(), control.imageArray()[0]);
  control.showAnimation(0);
  EXPECT_EQ(control.levelView()->image(), control.imageArray()[6]);
}

TEST_F(RecoderControlTest, TheTipTurnsRedOnlyWhileARecordingRuns) {
  control.showRecordViewInView(&chat);
  control.showCancelRecordViewInView(&chat, true);
  EXPECT_EQ(tip(), "Moved to here to cancel") << "no recording runs";

  // The tip turns red only once the manager reports a recording running.
  manager.startRecord();
  ASSERT_TRUE(manager.isAudioRecorderWorking());
  control.showCancelRecordViewInView(&chat, true);
  EXPECT_EQ(tip(), "Loosen to cancel");
  EXPECT_TRUE(tipIsRed());
  control.showCancelRecordViewInView(&chat, false);
  EXPECT_EQ(tip(), "Moved to here to cancel");
  EXPECT_FALSE(tipIsRed());
  // A null view leaves the tip on its cancel text.
  control.showCancelRecordViewInView(nullptr, true);
  EXPECT_EQ(tip(), "Moved to here to cancel");
  manager.stopRecordNeedSend(false);
  // settle runs the loop so the stop's callbacks finish before teardown.
  settle();
}

TEST_F(RecoderControlTest, TheWarningStaysReadableThroughAHideThenFades) {
  control.showRecordViewInView(&chat);
  control.setTimeText("0:12");
  control.setLableText("Message sending canceled");
  control.showWarningLabelWithAnimation();
  control.hideRecordViewInView(&chat);
  // The fade starts half a second after the hide, so run(0.6) carries it past its end.
  EXPECT_EQ(control.panelAlpha(), 1.0) << "the fade waits half a second";
  EXPECT_TRUE(tipIsRed());
  run(0.6);
  EXPECT_EQ(control.panelAlpha(), 0.0);
  EXPECT_EQ(control.panel()->parentWidget(), &chat) << "the panel stays in its view";

  // Shown again: zero seconds and the cancel tip on clear.
  control.showRecordViewInView(&chat);
  EXPECT_EQ(control.panelAlpha(), 1.0);
  EXPECT_EQ(control.timeLabel()->text(), "0:00");
  EXPECT_EQ(tip(), "Moved to here to cancel");
  EXPECT_FALSE(tipIsRed());
  control.hideRecordViewInView(&chat);
  EXPECT_EQ(control.panelAlpha(), 0.0);
}

TEST_F(RecoderControlTest, PicturesOfTheLevelsAndTheCancelTip) {
  control.showRecordViewInView(&chat);
  control.setTimeText("0:07");
  control.showAnimation(-12);
  EXPECT_TRUE(screenshot("recording_overlay_level"));
  manager.startRecord();
  // Recording has to be running for the red cancel tip to show in the picture.
  control.showCancelRecordViewInView(&chat, true);
  control.showAnimation(-2);
  EXPECT_TRUE(screenshot("recording_overlay_cancel"));
  manager.stopRecordNeedSend(false);
  settle();
}
