// The four call views: their rules, their buttons in a running call, and
// pictures of each for a person to look at.
#include <QDir>
#include <QFontMetricsF>
#include <functional>
#include <QPainter>

#include "IncomingCallFixture.h"
#include "core/CallTexts.h"
#include "screens/calls/CallViewRules.h"
#include "screens/calls/CallViews.h"
#include "support/qt/ScreenReader.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

using namespace callstest;
using screens::CallRect;
using screens::CallVideoLayout;

namespace {

// A tap is a touch-up-inside action sent straight to the button, so no mouse events are needed.
void tap(ui::Button* button) { button->sendActionsForControlEvents(ui::TouchUpInside); }

// Both helpers read the name of the normal-state picture, which is how the tests tell a switch's
// state.
QString imageOf(ui::Button* button) { return button->imageForState(ui::ControlStateNormal).name(); }
QString backgroundOf(ui::Button* button) { return button->backgroundImageForState(ui::ControlStateNormal).name(); }

// The expected rectangles are rounded to two decimals, so a half-point tolerance absorbs the
// rounding.
bool near(const CallRect& a, const CallRect& b) {
  return std::abs(a.x - b.x) < 0.5 && std::abs(a.y - b.y) < 0.5 && std::abs(a.width - b.width) < 0.5 &&
         std::abs(a.height - b.height) < 0.5;
}

// A picture of `size` in one colour, as the engine hands it.
platform::VideoFrame frame(int width, int height, QColor colour) {
  // Four bytes per pixel, written red, green, blue and then alpha. The row stride is width times
  // 4, so a 320 by 240 frame takes 307200 bytes.
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(width * height * 4));
  for (std::size_t i = 0; i < pixels->size(); i += 4) {
    (*pixels)[i] = static_cast<std::uint8_t>(colour.red());
    (*pixels)[i + 1] = static_cast<std::uint8_t>(colour.green());
    (*pixels)[i + 2] = static_cast<std::uint8_t>(colour.blue());
    (*pixels)[i + 3] = 255;
  }
  // The pixels are shared through the pointer instead of being copied into the frame.
  return {width, height, width * 4, pixels};
}

// A 96 by 96 orange square with a pale head circle at (48, 38). The body ellipse is centred at y
// 100, so it runs off the bottom and only its top shows.
QImage avatar() {
  QImage picture(96, 96, QImage::Format_ARGB32);
  picture.fill(QColor(230, 140, 60));
  QPainter p(&picture);
  p.setBrush(QColor(250, 220, 180));
  p.setPen(Qt::NoPen);
  p.drawEllipse(QPointF(48, 38), 18, 18);
  p.drawEllipse(QPointF(48, 100), 36, 30);
  return picture;
}

}  // namespace

// The view is 320 by 568. A picture wider than high is scaled to the full height: 640 by 480
// becomes 568 × 640 / 480 = 757.33 wide, centred at x (320 − 757.33) / 2 = −218.67. A picture
// higher than wide is scaled to the full width: 480 by 640 becomes 426.67 high at y 70.67.
TEST(CallVideoLayout, TheFarEndsPictureFillsTheHeightOrTheWidthAndTheOwnPictureIsAnInset) {
  struct Case {
    double w, h;
    CallRect remote;
  } cases[] = {
      {0, 0, {0, 0, 320, 568}},                          // no size yet: the whole view
      {640, 0, {0, 0, 320, 568}},
      {640, 480, {-218.67, 0, 757.33, 568}},             // wider than high: the height, sides cut off
      {480, 640, {0, 70.67, 320, 426.67}},               // higher than wide: the width
      {320, 568, {0, 0, 320, 568}},
      {1280, 720, {-344.89, 0, 1009.78, 568}},
  };
  // A zero width or a zero height counts as no size, and the far end's picture then takes the
  // whole view.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const CallRect got = CallVideoLayout::remote(320, 568, c.w, c.h);
    EXPECT_TRUE(near(got, c.remote)) << got.x << "," << got.y << " " << got.width << "x" << got.height;
  }
  EXPECT_EQ(CallVideoLayout::local(320, 568, 0, 0), (CallRect{0, 0, 320, 568}));
  // A 320 by 240 own picture becomes a 90 by 120 inset at (230, 248), with its right edge at the
  // view's edge, x 320.
  EXPECT_EQ(CallVideoLayout::local(320, 568, 320, 240), (CallRect{230, 248, 90, 120}));
  // The own picture stays hidden until it has a size.
  EXPECT_TRUE(CallVideoLayout::localHidden(0, 0));
  EXPECT_FALSE(CallVideoLayout::localHidden(320, 240));
}

TEST(CallViews, TheVideoViewPlacesThePicturesAsTheyArriveAndKeepsTheScreenAwakeWhileItIsShown) {
  // The count is read relative to its starting value, so inhibitions left over from other tests do
  // not matter.
  const int before = screens::ScreenSaverInhibition::active();
  {
    screens::VideoCallView view;
    view.resize(320, 568);
    view.layoutIfNeeded();
    EXPECT_EQ(screens::ScreenSaverInhibition::active(), before + 1);
    EXPECT_EQ(view.remoteVideoView()->geometry(), QRect(0, 0, 320, 568));
    EXPECT_FALSE(view.localVideoView()->isVisibleTo(&view)) << "no own picture yet";

    // A 640 by 480 frame gives the same layout as the table above: about 757 wide, 568 high, and
    // centred on x 160.
    view.showRemoteVideo(frame(640, 480, Qt::blue));
    EXPECT_NEAR(view.remoteVideoView()->geometry().width(), 757, 1);
    EXPECT_EQ(view.remoteVideoView()->geometry().height(), 568);
    EXPECT_NEAR(view.remoteVideoView()->geometry().center().x(), 160, 1);
    view.showLocalVideo(frame(320, 240, Qt::green));
    EXPECT_TRUE(view.localVideoView()->isVisibleTo(&view));
    EXPECT_EQ(view.localVideoView()->geometry(), QRect(230, 248, 90, 120));
    EXPECT_EQ(view.localVideoView()->picture().pixelColor(5, 5), QColor(Qt::green));
  }
  EXPECT_EQ(screens::ScreenSaverInhibition::active(), before) << "the screen saver is back once the view goes";
  // A view the call screen replaced (the switch to audio) lets it come back
  // at once, though the view itself lives on until the next turn.
  screens::VideoCallView retired;
  EXPECT_EQ(screens::ScreenSaverInhibition::active(), before + 1);
  // retire() ends the inhibition while the object is still alive; the next check sees the count
  // drop at once.
  retired.retire();
  EXPECT_EQ(screens::ScreenSaverInhibition::active(), before);
}

// A notice shows whole on a phone-wide view: the two lost devices' lines,
// each wrapping, take four lines, and the band grows to hold them. A
// screen reader says each new text, as it says the kit's other notices.
TEST(CallViews, ANoticeShowsEveryLineOfItsTextAndIsSaid) {
  const std::string oneLine = core::texts::kCallNoCamera;
  const std::string lost = std::string(core::texts::kCallCameraLost) + "\n" + core::texts::kCallMicrophoneLost;
  screens::VideoCallView video;
  screens::AudioCallView audio;
  struct Case {
    const char* name;
    ui::View* view;
    ui::Label* notice;
    std::function<void(const std::string&)> show;
  } cases[] = {
      {"video", &video, video.noticeLabel(), [&](const std::string& t) { video.showCallNotice(t); }},
      {"audio", &audio, audio.noticeLabel(), [&](const std::string& t) { audio.showCallNotice(t); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::HeardEvents heard;
    c.view->resize(320, 568);
    // The lost-devices text is shown twice. The second showing must not be announced again, which
    // is why two announcements are expected below, not three.
    for (const std::string& text : {oneLine, lost, lost}) {
      c.show(text);
      c.view->layoutIfNeeded();
      // The height the label needs at its current width. The band must be at least that tall after
      // layout.
      const int needed = c.notice->sizeThatFits(QSize(c.notice->width(), 0)).height();
      EXPECT_GE(c.notice->height(), needed) << text;
      EXPECT_TRUE(c.notice->isVisibleTo(c.view));
    }
    EXPECT_GE(c.notice->height(), 4 * QFontMetricsF(c.notice->font()).lineSpacing()) << "four lines";
    // An empty text hides the notice and is not announced.
    c.show("");
    EXPECT_FALSE(c.notice->isVisibleTo(c.view));
    int said = 0;
    // Only alerts from the notification role are counted; other events the views send are ignored.
    for (const auto& e : heard.events) said += e.type == QAccessible::Alert && e.role == QAccessible::Notification;
    EXPECT_EQ(said, 2) << "each text once, and nothing for the notice taken away";
    EXPECT_EQ(heard.announced(QAccessible::Notification),
              (QStringList{QString::fromStdString(oneLine), QString::fromStdString(lost)}));
  }
}

TEST(CallViews, WithoutACallTheButtonsStartAsTheirViewSaysAndEachTapFlipsThem) {
  screens::CallingView calling;
  screens::AudioCallView audio;
  screens::VideoCallView video;
  struct Case {
    const char* view;
    screens::CallAudioButtons& buttons;
    QString speakerFirst;  // after the first tap
  } cases[] = {
      {"calling", calling.audioButtons(), "av_speaker_close"},
      {"audio", audio.audioButtons(), "av_speaker_open"},
      {"video", video.audioButtons(), "av_speaker_close"},
  };
  // The picture after one tap shows where each view starts. Calling and video go to
  // av_speaker_close, so they start on the loudspeaker. Audio goes to av_speaker_open, so it
  // starts on the earpiece.
  for (auto& c : cases) {
    SCOPED_TRACE(c.view);
    tap(c.buttons.speaker.button);
    EXPECT_EQ(imageOf(c.buttons.speaker.button), c.speakerFirst);
    EXPECT_EQ(backgroundOf(c.buttons.mute.button), "av_mute_close");
    // Mute goes from close to open and back, and isMute() follows the first tap.
    tap(c.buttons.mute.button);
    EXPECT_EQ(backgroundOf(c.buttons.mute.button), "av_mute_open");
    EXPECT_TRUE(c.buttons.isMute());
    tap(c.buttons.mute.button);
    EXPECT_EQ(backgroundOf(c.buttons.mute.button), "av_mute_close");
  }
}

// In a running call the buttons read and change the call's own state, so
// a view made after another shows what that one set.
TEST_F(IncomingCallTest, TheButtonsOfEveryViewShowAndTurnTheCallsState) {
  logIn();
  bobPlacesTheCall(false);
  control("VideoReq;" + mark());
  ASSERT_NE(shownView<screens::CalleeView>(), nullptr);
  tap(shownView<screens::CalleeView>()->acceptButton());
  inviter.sdk().remoteAccept();
  run(0.5);
  auto* video = shownView<screens::VideoCallView>();
  ASSERT_NE(video, nullptr);
  // A reference to the call's live audio route, so later reads see every change the taps make.
  auto& route = root.calls().sdk().audioRoute();
  EXPECT_FALSE(route.speakerOn) << "the invited side leaves the speaker alone";
  EXPECT_EQ(imageOf(video->audioButtons().speaker.button), "av_speaker_close");
  tap(video->audioButtons().speaker.button);
  EXPECT_TRUE(route.speakerOn);
  EXPECT_EQ(imageOf(video->audioButtons().speaker.button), "av_speaker_open");
  tap(video->audioButtons().mute.button);
  EXPECT_TRUE(route.muted);
  // The media session still exists before the switch to audio.
  ASSERT_NE(engine.newest(), nullptr);

  // The one-way switch: the audio view comes, the video view's flag turns.
  tap(video->videoButton());
  EXPECT_TRUE(video->isVieoClose());
  EXPECT_EQ(backgroundOf(video->videoButton()), "av_video_open");
  auto* audio = shownView<screens::AudioCallView>();
  ASSERT_NE(audio, nullptr);
  EXPECT_TRUE(callScreen()->prefersAudio());
  // The new audio view takes speaker and mute from the call, not from its own defaults: both are
  // on from the taps above.
  EXPECT_EQ(imageOf(audio->audioButtons().speaker.button), "av_speaker_open") << "as the call has it";
  EXPECT_EQ(backgroundOf(audio->audioButtons().mute.button), "av_mute_open");
  // Someone else turned the speaker off: the tap turns it on from there.
  root.calls().sdk().loudSpeaker(false);
  tap(audio->audioButtons().speaker.button);
  EXPECT_TRUE(route.speakerOn);
  tap(audio->audioButtons().mute.button);
  EXPECT_FALSE(route.muted);
}

TEST(CallViews, PicturesOfTheFourViews) {
  ui::View window;
  window.resize(320, 568);
  window.show();
  // Each view is parented to the window, laid out at 320 by 568, photographed, and then hidden so
  // it does not show in the next picture.
  auto shoot = [&](QWidget* view, const QString& name) {
    view->setParent(&window);
    view->setGeometry(0, 0, 320, 568);
    view->show();
    if (auto* v = dynamic_cast<ui::View*>(view)) v->layoutIfNeeded();
    EXPECT_TRUE(saveShot(window, name));
    view->hide();
  };
  screens::CallingView calling;
  calling.remoteAvatar = avatar();
  calling.nameLabel()->setText("Bob");
  calling.showCallStatus("连接中..");
  shoot(&calling, "calling_view");

  screens::CalleeView callee;
  callee.remoteAvatar = avatar();
  callee.nameLabel()->setText("Bob");
  callee.showCallStatus("请接听...");
  shoot(&callee, "callee_view");

  screens::AudioCallView audio;
  audio.caller = "bob";
  audio.directoryAvatar = [](const QString&) { return avatar(); };
  audio.nameLabel()->setText("Bob");
  audio.showCallStatus("01:07");
  shoot(&audio, "audio_call_view");

  screens::VideoCallView video;
  QImage far(640, 480, QImage::Format_RGBA8888);
  {
    QPainter p(&far);
    // Eight vertical bands, 80 pixels wide across the 640-pixel frame, with hues from 0 to 315 in
    // steps of 45.
    for (int i = 0; i < 8; ++i)
      p.fillRect(i * 80, 0, 80, 480, QColor::fromHsv(i * 45, 160, 220));
  }
  auto pixels = std::make_shared<std::vector<std::uint8_t>>(far.constBits(), far.constBits() + far.sizeInBytes());
  video.setParent(&window);
  // The view is sized before any frame arrives, so both pictures are placed for 320 by 568.
  video.setGeometry(0, 0, 320, 568);
  video.showRemoteVideo({640, 480, static_cast<int>(far.bytesPerLine()), pixels});
  video.showLocalVideo(frame(320, 240, QColor(60, 120, 200)));
  video.showCallStatus("00:42");
  shoot(&video, "video_call_view");
}
