// Where the chat rests in the program's window: opened from the list it
// shows its newest message right above the input bar, and stays so as the
// bar grows and shrinks, a board opens and closes and the window changes;
// a reader scrolled up with the wheel stays where they read until they send,
// whatever later becomes of the rows' sends.
#include <QWheelEvent>

#include "ProgramFixture.h"
#include "core/KvxCommand.h"
#include "data/MessageCodes.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "support/qt/SteppedAnimations.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/UiTestSupport.h"

// Sends an event as the window system would (defined beside the desktop stand-ins' test).
bool qt_sendSpontaneousEvent(QObject* receiver, QEvent* event);

using screens::ChatDetailViewController;
using screens::DetailChatToolView;

namespace {

class ChatScrollEnd : public apptest::ProgramTest {
 protected:
  // Fifteen messages from Zhang Wei, more than the chat's height shows, then his chat opened from the list.
  void openLongChat(bool animated = false) {
    logIn();
    for (int i = 0; i < 15; ++i) {
      peer::PeerMessage m = peer::demoMessages().front();
      m.id = "M-" + std::to_string(i);
      m.ack = "ACK-" + m.id;
      m.sender = "zhangwei";
      center.deliver(m);
    }
    run(2);
    ui::Animations::setEnabled(animated);
    chat = openFromList("zhangwei");
    ASSERT_NE(chat, nullptr);
    if (animated) play(1);
    else run(0.5);
    table = chat->tableView();
    area = qobject_cast<DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(area, nullptr);
    ASSERT_GT(table->contentSize().height(), table->height()) << "the chat must be longer than its view";
  }

  // Frames of the kit's animations and of the virtual clock together.
  void play(double seconds) {
    for (int ms = 0; ms < seconds * 1000; ms += 16) {
      flush();
      frames.step(16);
      world.loop.runFor(platform::Duration(16));
    }
    flush();
  }

  // From the newest message's bottom down to the input bar's top, in the window.
  int gapAboveBar() const {
    const QRectF last = table->rectForRowAtIndexPath({0, table->numberOfRowsInSection(0) - 1});
    const int lastBottom = table->mapTo(&window, QPoint(0, 0)).y() +
                           static_cast<int>(std::lround(last.bottom() - table->contentOffset().y()));
    return area->mapTo(&window, QPoint(0, 0)).y() - lastBottom;
  }
  // The newest message rests right above the bar: neither under it nor with blank space between.
  void expectAtEnd(const char* after) const {
    const int gap = gapAboveBar();
    EXPECT_GE(gap, 0) << after << ": the newest message is under the bar";
    EXPECT_LE(gap, 1) << after << ": blank space under the newest message";
  }

  // The wheel turned up by `notches` over the middle of the chat, as the window system delivers it.
  void wheelUp(int notches) {
    const QPointF inWindow(table->mapTo(&window, table->rect().center()));
    QWheelEvent event(inWindow, window.mapToGlobal(inWindow), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    qt_sendSpontaneousEvent(window.windowHandle(), &event);
    flush();
  }

  void typeLines() {
    area->inputTextView()->becomeFirstResponder();
    area->inputTextView()->typeText("One\nTwo\nThree\nFour");
    flush();
    ASSERT_GT(chat->height() - area->y(), 45) << "the bar grew";
  }
  void clearInput() {
    area->inputTextView()->setText("");
    flush();
    ASSERT_EQ(chat->height() - area->y(), 45) << "the bar is back to one line";
  }
  void toggleFaceBoard() {
    uitest::tap(area->expressionButton());
    flush();
  }
  // The window keeps the phone's size in the program; changed here, its
  // screens change their height as the chat's does when the tab bar goes.
  void resizeWindow(int height) {
    window.setFixedSize(app::DesktopWindow::kWidth, height);
    flush();
    ASSERT_EQ(window.height(), height);
  }

  testsupport::SteppedAnimations frames;
  ChatDetailViewController* chat = nullptr;
  ui::TableView* table = nullptr;
  DetailChatToolView* area = nullptr;
};

TEST_F(ChatScrollEnd, TheNewestMessageRestsRightAboveTheBarThroughTheBarsAndTheWindowsChanges) {
  ASSERT_NO_FATAL_FAILURE(openLongChat());
  expectAtEnd("opened from the list");
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_opened_at_its_end"));

  ASSERT_NO_FATAL_FAILURE(typeLines());
  expectAtEnd("the input grew to four lines");
  ASSERT_NO_FATAL_FAILURE(clearInput());
  expectAtEnd("the input shrank back");

  toggleFaceBoard();
  ASSERT_GT(chat->height() - area->y(), 200) << "the face board opened";
  expectAtEnd("the face board opened");
  EXPECT_TRUE(apptest::saveScreenshot(window, "chat_at_its_end_over_the_face_board"));
  toggleFaceBoard();
  ASSERT_EQ(chat->height() - area->y(), 45) << "the face board closed";
  expectAtEnd("the face board closed");

  ASSERT_NO_FATAL_FAILURE(resizeWindow(app::DesktopWindow::kHeight + 120));
  expectAtEnd("the window grew");
  ASSERT_NO_FATAL_FAILURE(resizeWindow(app::DesktopWindow::kHeight - 80));
  expectAtEnd("the window shrank");
}

// As in the program: the push slides the chat in, the tab bar goes and the
// screen grows while the chat's own scroll to its end is still moving.
TEST_F(ChatScrollEnd, WithTheKitsAnimationsTheChatStillLandsAtItsEnd) {
  ASSERT_NO_FATAL_FAILURE(openLongChat(true));
  ASSERT_FALSE(table->isScrollingAnimated());
  expectAtEnd("opened from the list");
  toggleFaceBoard();
  play(0.5);
  expectAtEnd("the face board opened");
  toggleFaceBoard();
  play(0.5);
  expectAtEnd("the face board closed");
}

TEST_F(ChatScrollEnd, AReaderScrolledUpStaysThereUntilTheySend) {
  ASSERT_NO_FATAL_FAILURE(openLongChat());
  wheelUp(5);
  const double read = table->contentOffset().y();
  ASSERT_LT(read, table->maximumOffset().y() - 100) << "the wheel scrolled the chat up";
  auto stays = [&](const char* after) { EXPECT_EQ(table->contentOffset().y(), read) << after; };

  ASSERT_NO_FATAL_FAILURE(typeLines());
  stays("the input grew");
  ASSERT_NO_FATAL_FAILURE(clearInput());
  stays("the input shrank back");
  toggleFaceBoard();
  stays("the face board opened");
  toggleFaceBoard();
  stays("the face board closed");
  ASSERT_NO_FATAL_FAILURE(resizeWindow(app::DesktopWindow::kHeight + 60));
  stays("the window grew");
  ASSERT_NO_FATAL_FAILURE(resizeWindow(app::DesktopWindow::kHeight));
  stays("the window shrank");

  area->inputTextView()->becomeFirstResponder();
  area->inputTextView()->typeText("On my way");
  area->inputTextView()->pressReturn();
  flush();
  expectAtEnd("a message sent");
  // And it stays there once the server took the message (its row redrawn as sent).
  ASSERT_TRUE(world.loop.runUntil([&] { return center.sentMessages().size() == 1; }, platform::seconds(5)));
  run(0.5);
  expectAtEnd("the message went out");
}

// A send's status comes when the server or the file client answers, seconds
// later: the row shows it, and a reader who scrolled up meanwhile stays there.
class ChatRowStatusScroll : public ChatScrollEnd {
 protected:
  ChatRowStatusScroll() { files.listen(world.network, "127.0.0.1", 6663); }

  // Typed and sent with Return; back once the server has it.
  std::shared_ptr<data::Message> sendText(const std::string& text) {
    const std::size_t before = center.sentMessages().size();
    area->inputTextView()->becomeFirstResponder();
    area->inputTextView()->typeText(QString::fromStdString(text));
    area->inputTextView()->pressReturn();
    EXPECT_TRUE(world.loop.runUntil([&] { return center.sentMessages().size() > before; }, platform::seconds(5)));
    flush();
    return chat->model().allSendMessageArray().back();
  }
  // A recorded clip, as the record button hands it over; back once its row shows.
  std::shared_ptr<data::Message> sendVoice(const std::string& guid) {
    const auto folder = root.archive().absoluteFilePath();
    EXPECT_TRUE(folder && platform::writeFileAtomically(*folder / (guid + "_clip.amr"), std::string(4000, 'v')));
    const std::size_t before = chat->model().allSendFileMessageArray().size();
    chat->chatToolViewDidSendSound(*chat->inputArea(), "clip.amr", guid);
    EXPECT_TRUE(world.loop.runUntil([&] { return chat->model().allSendFileMessageArray().size() > before; },
                                    platform::seconds(2)));
    flush();
    return chat->model().allSendFileMessageArray().back();
  }

  peer::FakeFileServer files;
};

TEST_F(ChatRowStatusScroll, AReaderScrolledUpStaysThereWhateverBecomesOfTheirSend) {
  ASSERT_NO_FATAL_FAILURE(openLongChat());
  center.confirmSends = false;
  files.refuseUpload("G-refused", "500");
  struct Case {
    const char* change;
    std::function<std::shared_ptr<data::Message>()> send;
    std::function<void()> answer;  // after the reader scrolled up
    std::uint64_t status;
  } cases[] = {
      {"the server confirmed the send", [&] { return sendText("Confirmed later"); },
       [&] {
         ASSERT_TRUE(server.sendNow(center.confirmation(center.sentMessages().back())
                                        .textForm(false, core::PercentEscaping::Doubled)));
       },
       data::MsgStatusDone},
      {"the file server refused the clip's upload", [&] { return sendVoice("G-refused"); }, [] {},
       data::MsgStatusFailed},
      // Last: the connection is gone afterwards.
      {"the dropped connection failed the send", [&] { return sendText("Lost on the way"); },
       [&] { server.latestSimSide()->close(); }, data::MsgStatusFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    const auto sent = c.send();
    ASSERT_NE(sent, nullptr);
    expectAtEnd("the person's own send");
    ASSERT_EQ(sent->status, data::MsgStatusSending) << "no answer yet";
    wheelUp(5);
    const double read = table->contentOffset().y();
    ASSERT_LT(read, table->maximumOffset().y() - 100) << "the wheel scrolled the chat up";
    c.answer();
    run(2);
    EXPECT_EQ(sent->status, c.status);
    EXPECT_EQ(table->contentOffset().y(), read) << "after " << c.change;
  }
}

}  // namespace
