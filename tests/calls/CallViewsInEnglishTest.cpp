// The call views in the program on an English desktop: their texts come
// from the string table, a screen reader tells Answer from Decline by name
// (not only by colour), and the speaker, mute and video buttons read as
// switches with their state. Pictures under <build>/screenshots/calls/.
#include <QDir>
#include <QFontMetricsF>

#include "IncomingCallFixture.h"
#include "screens/calls/CallViews.h"
#include "support/qt/EnglishScreens.h"
#include "ui/Button.h"
#include "ui/Label.h"

using namespace callstest;

namespace {

// Each test gets the incoming-call world of IncomingCallTest, and the `english` member below keeps
// the English string table in place for the whole test.
class CallViewsInEnglish : public IncomingCallTest {
 protected:
  // Posted deletions are flushed first, so views already closed are not checked. "bob name" is
  // allowed through the English check because control() sends that sender name and the callee view
  // shows it.
  void expectEnglish(const QString& shot) {
    settleDeletions();
    testsupport::expectEnglishAndNamed(&window, shot, {"bob name"});
    EXPECT_TRUE(saveShot(window, shot));
  }
  // The checked flag as a screen reader reads it, which is how the speaker, mute and video
  // switches report their state.
  static bool checked(QObject* o) { return testsupport::readingOf(o).checked; }
  // No caption under a round button is cut.
  static void expectWholeCaptions(std::initializer_list<const screens::CallButton*> buttons) {
    for (const screens::CallButton* b : buttons) {
      // This is the width the caption's text needs in its own font. Any caption narrower than that
      // counts as cut, and the failure message names its text.
      const double needed = QFontMetricsF(b->caption->font()).horizontalAdvance(b->caption->text());
      EXPECT_LE(needed, b->caption->width()) << b->caption->text().toStdString();
    }
  }

  testsupport::ScopedEnglishTable english;
};

TEST_F(CallViewsInEnglish, AnIncomingVideoCallReadsAnswerDeclineAndItsSwitches) {
  window.makeKeyAndVisible();
  logIn();
  bobPlacesTheCall(false);
  // bob's video invitation, sent after his SDK call is placed, brings up the callee view.
  control("VideoReq;" + mark());
  auto* callee = shownView<screens::CalleeView>();
  ASSERT_NE(callee, nullptr);
  EXPECT_EQ(testsupport::readingOf(callee->acceptButton()).name, "Answer");
  EXPECT_EQ(testsupport::readingOf(callee->refuseButton()).name, "Decline");
  // Each round button also has a caption of its own that is read as static text.
  EXPECT_NE(testsupport::findShown(&window, QAccessible::StaticText, "Answer"), nullptr) << "the caption under it";
  EXPECT_NE(testsupport::findShown(&window, QAccessible::StaticText, "Decline"), nullptr);
  expectWholeCaptions({&callee->acceptCallButton(), &callee->refuseCallButton()});
  run(2);  // the waiting line
  EXPECT_TRUE(callee->statusLabel()->text().startsWith("Incoming call")) << callee->statusLabel()->text().toStdString();
  expectEnglish("english_call_incoming");

  // Accepted by a screen reader's press.
  ASSERT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(callee->acceptButton()),
                                              QAccessibleActionInterface::pressAction()));
  // bob's SDK has to accept as well before the video view replaces the callee view.
  inviter.sdk().remoteAccept();
  run(0.5);
  auto* video = shownView<screens::VideoCallView>();
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(testsupport::readingOf(video->switchCameraButton()).name, "Switch Camera");
  // The order matters: speaker, mute and video are read in this sequence, and each one is a
  // switch.
  EXPECT_EQ(testsupport::shownNames(&window, QAccessible::CheckBox), (QStringList{"Speaker", "Mute", "Video"}));
  EXPECT_FALSE(checked(video->audioButtons().mute.button));
  // The toggle action flips mute from unchecked to checked.
  ASSERT_TRUE(testsupport::doAccessibleAction(QAccessible::queryAccessibleInterface(video->audioButtons().mute.button),
                                              QAccessibleActionInterface::toggleAction()));
  EXPECT_TRUE(checked(video->audioButtons().mute.button)) << "muted";
  EXPECT_EQ(testsupport::readingOf(video->hangUpButton()).name, "Hang Up");
  expectWholeCaptions({&video->audioButtons().speaker, &video->audioButtons().mute});
  expectEnglish("english_call_video");
}

TEST_F(CallViewsInEnglish, TheCallingAndAudioViewsReadInEnglish) {
  window.makeKeyAndVisible();
  // Built directly, with no call behind it, so only the view's own texts and defaults are in play.
  auto* calling = new screens::CallingView(&window);
  calling->setFrame(window.rect());
  // "bob name" is set because it is the one name the English check lets through.
  calling->nameLabel()->setText("bob name");
  calling->show();
  window.makeKeyAndVisible();
  calling->layoutIfNeeded();
  EXPECT_EQ(calling->callingLabel()->text(), "Calling…");
  EXPECT_TRUE(checked(calling->audioButtons().speaker.button)) << "the placed call starts on the loudspeaker";
  expectWholeCaptions({&calling->audioButtons().speaker, &calling->audioButtons().mute});
  expectEnglish("english_call_calling");
  delete calling;

  auto* audio = new screens::AudioCallView(&window);
  audio->setFrame(window.rect());
  audio->show();
  audio->layoutIfNeeded();
  EXPECT_FALSE(checked(audio->audioButtons().speaker.button)) << "an audio call starts on the earpiece";
  EXPECT_EQ(testsupport::shownNames(&window, QAccessible::CheckBox), (QStringList{"Speaker", "Mute"}));
  expectEnglish("english_call_audio");
  delete audio;
}

}  // namespace
