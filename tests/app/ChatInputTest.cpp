// The chat input in the program against the fake messaging and file
// servers, offscreen, with the simulated recorder: a text with a face from
// the board sent with Return, and voice clips held, dragged, let go, cut
// short, stopped at the longest length, cancelled by a phone call or ended
// by a recorder that fails; pictures of the bar, the boards and the overlay.
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <thread>

#include "ProgramFixture.h"
#include "core/UserTexts.h"
#include "peer/FakeFileServer.h"
#include "platform/PhoneCalls.h"
#include "platform/sim/SimMedia.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/conversations/ChatHistoryViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/chatinput/RecoderControl.h"
#include "screens/messages/boards/FaceBoard.h"
#include "screens/messages/boards/FaceButton.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Control.h"
#include "ui/CustomBarViews.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/UiTestSupport.h"

using screens::ChatDetailViewController;
using screens::DetailChatToolView;

namespace {

class ChatInput : public apptest::ProgramTest {
 protected:
  ChatInput() { files.listen(world.network, "127.0.0.1", 6663); }

  // Logs in, lets a message from Zhang Wei arrive and opens his chat from the list.
  ChatDetailViewController* openChat() {
    logIn();
    deliver("M-1", "zhangwei");
    chat = openFromList("zhangwei");
    run(0.5);
    area = chat ? qobject_cast<DetailChatToolView*>(chat->inputArea()) : nullptr;
    return chat;
  }
  std::size_t sentCount() const { return center.sentMessages().size(); }

  // Hold-to-talk with the mouse: the point is in the window's coordinates.
  QPoint onButton(int windowY) const {
    return area->recordButton()->mapFrom(area->window(), QPoint(160, windowY));
  }
  void toVoiceMode() {
    uitest::tap(area->textSoundButton());
    flush();
    ASSERT_FALSE(area->recordButton()->isHidden());
  }
  void press() { uitest::press(area->recordButton(), area->recordButton()->rect().center()); }
  void dragTo(int windowY) { uitest::moveTo(area->recordButton(), onButton(windowY)); }
  void letGoAt(int windowY) { uitest::release(area->recordButton(), onButton(windowY)); }
  void letGo() { uitest::release(area->recordButton(), area->recordButton()->rect().center()); }
  screens::RecoderControl* overlay() const { return area->recoderControl(); }
  QString tip() const { return overlay()->tipLabel()->text(); }
  void dismissAlerts() {
    while (!ui::AlertView::visibleAlerts().empty()) {
      ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(0);
      flush();
    }
  }

  peer::FakeFileServer files;
  ChatDetailViewController* chat = nullptr;
  DetailChatToolView* area = nullptr;
};

TEST_F(ChatInput, ATextWithAFaceFromTheBoardGoesOutWithReturn) {
  ASSERT_NE(openChat(), nullptr);
  ASSERT_NE(area, nullptr);
  // The bar was built before the screen had its width: it follows it.
  EXPECT_EQ(area->width(), 320);
  // The taller input of the newer look sits in the middle of the bar, wholly inside it.
  const double oneLine = screens::ChatToolBar::oneLineInputHeight();
  EXPECT_EQ(area->inputTextView()->geometry(),
            QRect(48, static_cast<int>(screens::ChatToolBarModel::inputTop(area->inputTextView()->parentWidget()->height(), oneLine)),
                  184, static_cast<int>(oneLine)));
  EXPECT_EQ(area->expressionButton()->geometry(), QRect(280, 8, 32, 32));
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_input_bar"));
  ui::GrowingTextView* input = area->inputTextView();
  input->becomeFirstResponder();
  input->typeText("Lunch? ");
  uitest::tap(area->expressionButton());
  flush();
  // The board shows under the bar, in the window.
  EXPECT_EQ(area->mapTo(&window, QPoint(0, 0)).y() + area->height(), chat->mapTo(&window, QPoint(0, 0)).y() + chat->height());
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_input_face_board"));
  auto* board = area->expressionBoard()->faceBoard();
  uitest::tap(board->faceButtons().at(1));
  uitest::tap(board->faceButtons().at(0));
  uitest::tap(board->deleteButtons().front());
  EXPECT_EQ(input->text(), "Lunch? [大笑]");
  input->becomeFirstResponder();
  input->pressReturn();
  EXPECT_EQ(input->text(), "");
  run(1);
  ASSERT_EQ(sentCount(), 1u);
  EXPECT_EQ(center.sentMessages().back().GetArg(1), "zhangwei");
  EXPECT_EQ(chat->model().allSendMessageArray().back()->content, "Lunch? [大笑]");
  EXPECT_EQ(chat->model().allSendMessageArray().back()->status, data::MsgStatusDone);
}

TEST_F(ChatInput, PicturesOfTheBarAtFiveLinesAndOfTheAttachmentBoard) {
  ASSERT_NE(openChat(), nullptr);
  area->inputTextView()->becomeFirstResponder();
  area->inputTextView()->typeText("One\nTwo\nThree\nFour\nFive\nSix");
  flush();
  const double fiveLines = 45 + 4 * screens::ChatToolBar::lineHeight();
  EXPECT_EQ(area->toolBar()->height(), fiveLines);
  EXPECT_EQ(chat->height() - area->y(), fiveLines);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_input_bar_five_lines"));
  area->inputTextView()->setText("");
  uitest::tap(area->attachmentButton());
  flush();
  EXPECT_EQ(chat->height() - area->y(), 205);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_input_attachment_board"));
  // The board's "File" item reaches the chat screen: no file to send yet.
  uitest::tap(area->attachmentItems().at(2));
  flush();
  ASSERT_NE(ui::ProgressNotice::current(), nullptr);
  EXPECT_EQ(ui::ProgressNotice::current()->status().toStdString(), core::texts::kNoFileCanBeSent);
  EXPECT_EQ(chat->height() - area->y(), 45);
}

TEST_F(ChatInput, AHeldClipGoesThroughTheFileServerAndItsMessageFollows) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  // While recording, the list and the bar's Back and card buttons are locked.
  auto barItemsEnabled = [&] {
    std::vector<bool> enabled;
    for (ui::BarButtonItem* item : {ui::leftNavBarItem(chat), ui::rightNavBarItem(chat)}) {
      EXPECT_NE(item, nullptr);
      if (item) enabled.push_back(item->isEnabled());
    }
    return enabled;
  };
  EXPECT_EQ(barItemsEnabled(), (std::vector<bool>{true, true}));
  press();
  EXPECT_TRUE(area->isRecordingSound());
  EXPECT_FALSE(chat->tableView()->isUserInteractionEnabled());
  EXPECT_EQ(barItemsEnabled(), (std::vector<bool>{false, false}));
  run(2.05);
  EXPECT_EQ(overlay()->timeLabel()->text(), "0:02");
  EXPECT_EQ(overlay()->panelAlpha(), 1.0);
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_input_recording"));
  letGo();
  run(2);
  EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
  EXPECT_EQ(barItemsEnabled(), (std::vector<bool>{true, true}));
  EXPECT_TRUE(area->recordButton()->isEnabled());
  EXPECT_EQ(overlay()->panelAlpha(), 0.0);
  ASSERT_EQ(sentCount(), 1u);
  const auto& msg = center.sentMessages().back();
  EXPECT_EQ(msg.GetArg(1), "zhangwei");
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  auto sent = chat->model().allSendFileMessageArray().back();
  EXPECT_EQ(sent->msgFileType, data::FileTypeVoice);
  EXPECT_EQ(sent->status, data::MsgStatusDone);
  ASSERT_TRUE(sent->attachmentGuid.has_value());
  const peer::FakeFileServer::StoredFile* stored = files.file(*sent->attachmentGuid);
  ASSERT_NE(stored, nullptr);
  EXPECT_TRUE(stored->complete());
}

// With the keyboard, Space held on "Hold to Talk" records as a finger held
// on it does, and its release sends the clip; the focus leaving the button
// while Space holds it cancels the clip.
TEST_F(ChatInput, SpaceHeldOnHoldToTalkRecordsAClip) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  QApplication::setActiveWindow(&window);
  area->recordButton()->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), area->recordButton());
  // Keys go where the focus is, as the platform delivers them.
  auto key = [](QEvent::Type type, bool repeated = false) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), repeated);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
  };
  key(QEvent::KeyPress);
  EXPECT_TRUE(area->isRecordingSound());
  run(1);
  key(QEvent::KeyPress, true);
  key(QEvent::KeyRelease, true);
  run(1.05);
  EXPECT_TRUE(area->isRecordingSound()) << "the key's repeats change nothing";
  EXPECT_EQ(overlay()->timeLabel()->text(), "0:02");
  EXPECT_EQ(QApplication::focusWidget(), area->recordButton()) << "the button keeps the focus while held";
  key(QEvent::KeyRelease);
  run(2);
  EXPECT_FALSE(area->isRecordingSound());
  ASSERT_EQ(sentCount(), 1u);
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->msgFileType, data::FileTypeVoice);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->status, data::MsgStatusDone);
  EXPECT_EQ(QApplication::focusWidget(), area->recordButton());

  key(QEvent::KeyPress);
  run(2);
  area->textSoundButton()->setFocus(Qt::TabFocusReason);
  run(2);
  EXPECT_FALSE(area->isRecordingSound());
  EXPECT_EQ(tip().toStdString(), core::texts::kMessageSendingCanceled);
  EXPECT_TRUE(area->recordButton()->isEnabled());
  EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
  EXPECT_EQ(sentCount(), 1u);
}

// X repeats a held key as a release and a press carrying the same event
// time; on a busy machine the press reaches the program a turn of the loop
// after its release, unmarked as a repeat. Held for three seconds so, Space
// records one clip; its last release, with no press after it, ends the
// hold and sends that clip.
TEST_F(ChatInput, SpaceHeldWhileItsRepeatsArriveApartRecordsOneClip) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  QApplication::setActiveWindow(&window);
  area->recordButton()->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), area->recordButton());
  auto key = [](QEvent::Type type, quint64 eventTime) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    event.setTimestamp(eventTime);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
  };
  quint64 eventTime = 5000;
  key(QEvent::KeyPress, eventTime);
  ASSERT_TRUE(area->isRecordingSound());
  const auto* recorder = world.media.recorder();
  ASSERT_NE(recorder, nullptr);
  // The key repeats after 660 ms, then every 40 ms; each press comes a turn
  // (and 10 ms) after its release.
  run(0.66);
  eventTime += 660;
  for (int repeat = 0; repeat < 58; ++repeat, eventTime += 40) {
    key(QEvent::KeyRelease, eventTime);
    run(0.01);
    key(QEvent::KeyPress, eventTime);
    run(0.03);
    ASSERT_TRUE(area->isRecordingSound()) << "the hold ended at repeat " << repeat;
    ASSERT_EQ(world.media.recorder(), recorder) << "a second clip began at repeat " << repeat;
  }
  run(0.6);
  EXPECT_EQ(overlay()->timeLabel()->text(), "0:03");
  EXPECT_EQ(sentCount(), 0u);
  // Let go: no press follows this release.
  key(QEvent::KeyRelease, eventTime);
  run(2);
  EXPECT_FALSE(area->isRecordingSound());
  EXPECT_NE(tip().toStdString(), core::texts::kRecordingTimeTooShort);
  ASSERT_EQ(sentCount(), 1u);
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->msgFileType, data::FileTypeVoice);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->status, data::MsgStatusDone);
  EXPECT_TRUE(area->recordButton()->isEnabled());
}

// The loop busy for longer than the wait between a repeat's release and its
// press: the release ends the hold and its clip goes. The late press, and
// the repeats of the key still held after it, each a release and a press
// of one event time, begin no second clip; a press once the key came up
// (a new event time) records again.
TEST_F(ChatInput, SpaceHeldThroughAStallLongerThanTheWaitRecordsNoSecondClip) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  QApplication::setActiveWindow(&window);
  area->recordButton()->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), area->recordButton());
  auto key = [](QEvent::Type type, quint64 eventTime) {
    QKeyEvent event(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    event.setTimestamp(eventTime);
    QApplication::sendEvent(QApplication::focusWidget(), &event);
  };
  // The key's repeats, every 40 ms, each press a turn (and 10 ms) after its release.
  auto repeats = [&](quint64& eventTime, int count, bool recording) {
    for (int repeat = 0; repeat < count; ++repeat) {
      eventTime += 40;
      key(QEvent::KeyRelease, eventTime);
      run(0.01);
      key(QEvent::KeyPress, eventTime);
      run(0.03);
      ASSERT_EQ(area->isRecordingSound(), recording) << "at repeat " << repeat;
    }
  };
  quint64 eventTime = 5000;
  key(QEvent::KeyPress, eventTime);
  ASSERT_TRUE(area->isRecordingSound());
  run(0.66);
  eventTime += 620;
  repeats(eventTime, 40, true);

  // The stall: the program's timer runs past the wait before the press.
  eventTime += 40;
  key(QEvent::KeyRelease, eventTime);
  run(ui::Control::kRepeatPressWait + 0.1);
  EXPECT_FALSE(area->isRecordingSound()) << "the release waited for ever";
  key(QEvent::KeyPress, eventTime);
  EXPECT_FALSE(area->isRecordingSound()) << "the late press began a second clip";
  repeats(eventTime, 40, false);
  eventTime += 40;
  key(QEvent::KeyRelease, eventTime);
  run(2);
  EXPECT_FALSE(area->isRecordingSound());
  ASSERT_EQ(sentCount(), 1u);
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->msgFileType, data::FileTypeVoice);
  EXPECT_EQ(QApplication::focusWidget(), area->recordButton());

  // Pressed again after the key came up: another clip.
  run(1);
  eventTime += 1000;
  key(QEvent::KeyPress, eventTime);
  EXPECT_TRUE(area->isRecordingSound());
  run(1.5);
  eventTime += 1500;
  key(QEvent::KeyRelease, eventTime);
  run(2);
  EXPECT_FALSE(area->isRecordingSound());
  EXPECT_EQ(sentCount(), 2u);
}

TEST_F(ChatInput, WhereTheHoldEndsDecidesBetweenSendingAndCancelling) {
  struct Case {
    const char* name;
    std::vector<int> path;  // window y of each move; the last is where it ends
    bool sends;
  } cases[] = {
      {"dragged up and let go", {480, 300}, false},
      {"let go on the send zone's top edge", {480, 426}, true},
      {"dragged up and back in", {480, 200, 500}, true},
      {"dragged just above the zone", {480, 425}, false},
  };
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t before = sentCount();
    press();
    run(1.5);
    for (int y : c.path) dragTo(y);
    // The tip follows the finger.
    EXPECT_EQ(tip().toStdString(), c.sends ? core::texts::kMovedToHereToCancel : core::texts::kLoosenToCancel);
    letGoAt(c.path.back());
    run(2);
    EXPECT_EQ(sentCount(), before + (c.sends ? 1 : 0));
    if (!c.sends) {
      EXPECT_EQ(tip().toStdString(), core::texts::kMessageSendingCanceled);
    }
    EXPECT_TRUE(area->recordButton()->isEnabled());
    EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
    EXPECT_FALSE(area->isRecordingSound());
    run(2);
  }
}

TEST_F(ChatInput, ClipsTooShortOrAtTheLongestLengthEndWithTheirTips) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  press();
  run(0.5);
  letGo();
  run(0.5);
  EXPECT_EQ(tip().toStdString(), core::texts::kRecordingTimeTooShort);
  run(2);
  EXPECT_EQ(overlay()->panelAlpha(), 0.0);
  EXPECT_EQ(sentCount(), 0u);

  // Held past a minute: the recorder stops itself and the clip goes.
  press();
  run(61);
  EXPECT_FALSE(area->isRecordingSound());
  EXPECT_EQ(tip().toStdString(), core::texts::kLongestRecordingTime);
  letGo();
  run(2);
  ASSERT_EQ(sentCount(), 1u);
  ASSERT_EQ(chat->model().allSendFileMessageArray().size(), 1u);
  EXPECT_EQ(chat->model().allSendFileMessageArray().back()->msgFileType, data::FileTypeVoice);
  EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
}

TEST_F(ChatInput, APhoneCallCancelsTheClipUnderWay) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  press();
  run(2);
  // The phone's events come on a thread of their own.
  std::thread phone([] { platform::PhoneCallCenter::callEventOccurred(platform::PhoneCallState::Incoming); });
  phone.join();
  EXPECT_TRUE(area->isRecordingSound());
  run(0.5);
  EXPECT_FALSE(area->isRecordingSound());
  EXPECT_EQ(tip().toStdString(), core::texts::kMessageSendingCanceled);
  EXPECT_TRUE(area->recordButton()->isEnabled());
  EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
  letGo();
  run(2);
  EXPECT_EQ(sentCount(), 0u);
}

TEST_F(ChatInput, ARecorderThatFailsEndsTheOverlayAndTheLock) {
  ASSERT_NE(openChat(), nullptr);
  toVoiceMode();
  // After the manager's alert: no overlay, nothing blocked, and letting go sends nothing.
  auto expectEndedWithoutSending = [&] {
    dismissAlerts();
    EXPECT_EQ(overlay()->panelAlpha(), 0.0);
    EXPECT_TRUE(chat->tableView()->isUserInteractionEnabled());
    EXPECT_TRUE(area->recordButton()->isEnabled());
    letGo();
    run(2);
    EXPECT_EQ(sentCount(), 0u);
  };
  // It cannot start.
  world.media.failStartingRecorder = true;
  press();
  flush();
  expectEndedWithoutSending();

  // It breaks down while recording.
  world.media.failStartingRecorder = false;
  press();
  run(1.5);
  ASSERT_NE(world.media.recorder(), nullptr);
  world.media.recorder()->failEncoding(platform::MediaError{"encoder", "The encoder stopped"});
  run(0.5);
  expectEndedWithoutSending();
}

}  // namespace
