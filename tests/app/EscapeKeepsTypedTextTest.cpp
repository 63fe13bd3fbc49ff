// Escape in a chat, keys pressed one after another in the program's window
// against the fake messaging server: a typed reply keeps the chat on screen
// with its text; an open face or attachment board closes first; with the
// input empty and no board open Escape goes back to the list. The bar's
// Back drops a typed reply only once the person says so.
#include <QApplication>
#include <QPlainTextEdit>

#include "ProgramFixture.h"
#include "core/UserTexts.h"
#include "screens/chat/ChatDetailViewController.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "support/qt/ScreenReader.h"
#include "support/qt/TypedKeys.h"
#include "ui/AlertView.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/GrowingTextView.h"
#include "ui/NavigationController.h"
#include "ui/TextArea.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::ChatDetailViewController;
using screens::DetailChatToolView;

class EscapeInAChat : public apptest::ProgramTest {
 protected:
  // Logs in, gives the window the keyboard and opens Zhang Wei's chat from
  // the list after one message of his.
  void openChat() {
    logIn();
    QApplication::setActiveWindow(&window);
    deliver("M-1", "zhangwei");
    chat = openFromList("zhangwei");
    ASSERT_NE(chat, nullptr);
    input = qobject_cast<DetailChatToolView*>(chat->inputArea());
    ASSERT_NE(input, nullptr);
  }
  QWidget* editor() { return input->inputTextView()->internalTextView()->editor(); }
  void press(int key) {
    testsupport::pressKey(&window, key);
    run(1);
  }
  bool chatOnTop() { return messagesTab()->topViewController() == chat; }
  bool boardOpen() { return input->model().expressionSelected() || input->model().attachmentSelected(); }

  ChatDetailViewController* chat = nullptr;
  DetailChatToolView* input = nullptr;
};

TEST_F(EscapeInAChat, ATypedReplyKeepsTheChatWithItsTextUntilTheInputIsEmpty) {
  ASSERT_NO_FATAL_FAILURE(openChat());
  uitest::tap(editor());
  ASSERT_TRUE(editor()->hasFocus());
  testsupport::typeKeys(&window, "see you at 5");
  ASSERT_EQ(input->inputTextView()->text(), "see you at 5");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    press(Qt::Key_Escape);
    ASSERT_TRUE(chatOnTop()) << "Escape left the chat with a typed reply";
    EXPECT_EQ(input->inputTextView()->text(), "see you at 5");
    EXPECT_TRUE(editor()->hasFocus()) << "the text lost the keyboard";
  }
  // Only blanks are still typed text.
  for (int i = 0; i < 12; ++i) press(Qt::Key_Backspace);
  testsupport::typeKeys(&window, "  ");
  press(Qt::Key_Escape);
  ASSERT_TRUE(chatOnTop());
  press(Qt::Key_Backspace);
  press(Qt::Key_Backspace);
  ASSERT_TRUE(input->inputTextView()->text().isEmpty());
  press(Qt::Key_Escape);
  EXPECT_EQ(messagesTab()->viewControllers().size(), 1u) << "an empty input keeps nothing: Escape goes back";
}

// Each board, with a typed reply and with the input empty: the first Escape
// closes the board, keeps the chat and gives the keyboard back to the
// input; the second leaves only when nothing is typed.
TEST_F(EscapeInAChat, AnOpenBoardClosesFirst) {
  struct Case {
    const char* board;
    const char* typed;
  } cases[] = {{"faces", "lunch?"}, {"faces", ""}, {"attachments", "the file"}, {"attachments", ""}};
  ASSERT_NO_FATAL_FAILURE(openChat());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.board) + ", typed \"" + c.typed + "\"");
    if (!chatOnTop()) {
      chat = openFromList("zhangwei");
      ASSERT_NE(chat, nullptr);
      input = qobject_cast<DetailChatToolView*>(chat->inputArea());
    }
    uitest::tap(editor());
    testsupport::typeKeys(&window, c.typed);
    ui::Button* button = std::string(c.board) == "faces" ? input->expressionButton() : input->attachmentButton();
    uitest::tap(button);
    run(1);
    ASSERT_TRUE(boardOpen());
    const double barHeight = input->model().barHeight();
    ASSERT_GT(input->model().showHeight(), barHeight);

    press(Qt::Key_Escape);
    ASSERT_TRUE(chatOnTop());
    EXPECT_FALSE(boardOpen()) << "Escape left the board open";
    EXPECT_EQ(input->model().showHeight(), barHeight) << "the board still takes its room";
    EXPECT_EQ(input->inputTextView()->text(), c.typed);
    // The keys after it go on typing in the input.
    EXPECT_TRUE(editor()->hasFocus()) << "the input lost the keyboard";
    testsupport::typeKeys(&window, "!");
    EXPECT_EQ(input->inputTextView()->text(), QString(c.typed) + "!");
    press(Qt::Key_Backspace);
    EXPECT_EQ(input->inputTextView()->text(), c.typed);

    press(Qt::Key_Escape);
    if (*c.typed) {
      ASSERT_TRUE(chatOnTop()) << "Escape dropped the typed text";
      EXPECT_EQ(input->inputTextView()->text(), c.typed);
      // Sent, the text is the chat's: nothing is left to lose.
      input->inputTextView()->pressReturn();
      run(1);
      press(Qt::Key_Escape);
    }
    EXPECT_EQ(messagesTab()->viewControllers().size(), 1u) << "with nothing typed Escape goes back";
  }
}

// Back with a typed reply asks whether to leave it: Cancel keeps the chat
// and the text, Confirm leaves. With nothing typed Back leaves at once.
TEST_F(EscapeInAChat, BackWithATypedReplyAsksBeforeTheReplyGoes) {
  ASSERT_NO_FATAL_FAILURE(openChat());
  uitest::tap(editor());
  testsupport::typeKeys(&window, "see you at 5");
  auto tapBack = [&] {
    uitest::tap(chat->backItem()->customButton());
    run(1);
  };
  tapBack();
  ASSERT_TRUE(chatOnTop()) << "Back dropped the typed reply without a question";
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView* question = ui::AlertView::visibleAlerts().front();
  EXPECT_EQ(question->message().toStdString(), core::texts::kTypedMessageNotSent);
  EXPECT_EQ(question->buttonTitleAtIndex(0).toStdString(), core::texts::kCancle);
  question->tapButtonAtIndex(0);
  run(1);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  ASSERT_TRUE(chatOnTop());
  EXPECT_EQ(input->inputTextView()->text(), "see you at 5");

  tapBack();
  ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
  ui::AlertView::visibleAlerts().front()->tapButtonAtIndex(1);  // "Confirm"
  run(1);
  EXPECT_EQ(messagesTab()->viewControllers().size(), 1u) << "confirmed, the chat goes";

  chat = openFromList("zhangwei");
  ASSERT_NE(chat, nullptr);
  tapBack();
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "nothing typed, nothing to ask";
  EXPECT_EQ(messagesTab()->viewControllers().size(), 1u);
}

}  // namespace
