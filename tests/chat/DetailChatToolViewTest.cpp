// The chat input's widgets in a phone window, offscreen: the growing bar
// (Return, placeholder, growth, its stand-in keyboard), and the input area
// (mode switch, boards, faces typed from the face board, the attachment
// board's items) with a recording owner.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

#include "core/UserTexts.h"
#include "screens/chatinput/ChatToolBar.h"
#include "screens/chatinput/DetailChatToolView.h"
#include "screens/messages/boards/FaceBoard.h"
#include "screens/messages/boards/FaceButton.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/PanGestureRecognizer.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

// Tests for the chat input bar and the input area below it, run in an offscreen phone-sized
// window. Each fixture builds its widget in SetUp, attaches a recording owner, shows it and
// flushes pending events. The owner appends every delegate call it receives to a vector. Tests
// then type, press keys or tap buttons and compare those vectors, visibility and geometry against
// exact values. The input area tests also let the owner move the area as it reports heights, so
// positions can be checked after each report.
struct RecordingBarOwner : ChatToolBarDelegate {
  // Height changes reported by the bar, in order; a test sums them to check the total growth.
  std::vector<double> deltas;
  std::vector<std::string> sent;
  // Each entry is "show N" or "hide N", with the height truncated to an int, so a keyboard of no
  // height reads "show 0".
  std::vector<std::string> keyboard;
  // Holds "begin" and "end" in the order the bar reports them, so a missing or doubled report
  // shows up in the comparison.
  std::vector<std::string> editing;
  void chatToolBarWillChangeDeltaHeight(ChatToolBar&, double delta) override { deltas.push_back(delta); }
  void chatToolBarDidBeginEditing(ChatToolBar&) override { editing.push_back("begin"); }
  void chatToolBarDidEndEditing(ChatToolBar&) override { editing.push_back("end"); }
  void chatToolBarDidSendText(ChatToolBar&, const std::string& text) override { sent.push_back(text); }
  // The middle argument is ignored; only the height and whether the keyboard hides are recorded.
  void keyboardChangeWithHeight(double height, double, bool hidden) override {
    keyboard.push_back((hidden ? "hide " : "show ") + std::to_string(static_cast<int>(height)));
  }
};

// Sends only a key press, and sends it straight to the inner editor, so the editor's own key
// handling runs instead of the growing view's helpers.
void pressKey(ui::GrowingTextView* input, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(input->internalTextView()->editor(), &press);
}

class ChatToolBarTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The bar is 320 wide, so right-hand items are placed from x 320 (for example 320 - 8 - 32 =
    // 280).
    bar = new ChatToolBar(QRect(0, 1, 320, 45), window.get());
    // The owner is set before loading, so the recorder sees every report the bar makes from then
    // on.
    bar->setDelegate(&owner);
    bar->loadToolBar();
    bar->show();
    // Processes pending events so layout and visibility have settled before any test reads them.
    flush();
  }
  ui::GrowingTextView* input() { return bar->inputTextView(); }

  RecordingBarOwner owner;
  ChatToolBar* bar = nullptr;
};

TEST_F(ChatToolBarTest, ReturnSendsTheUntrimmedTextOnlyWhenItHoldsMoreThanBlanks) {
  // The text holds only blanks, so Return neither sends it nor adds a line break.
  input()->typeText("   ");
  input()->pressReturn();
  EXPECT_TRUE(owner.sent.empty());
  // No line break went in.
  EXPECT_EQ(input()->text(), "   ");
  input()->setText("");
  input()->typeText("a");
  input()->pressReturn();
  EXPECT_EQ(owner.sent, (std::vector<std::string>{"a"}));
  // A send clears the input.
  EXPECT_EQ(input()->text(), "");
  input()->typeText(" hi ");
  input()->pressReturn();
  // The leading and trailing spaces stay in the sent text.
  EXPECT_EQ(owner.sent.back(), " hi ");
}

TEST_F(ChatToolBarTest, PlaceholderShowsExactlyWhileTheInputIsEmpty) {
  bar->setPlaceHolderText("Say something");
  EXPECT_FALSE(bar->placeHolder()->isHidden());
  input()->typeText("x");
  EXPECT_TRUE(bar->placeHolder()->isHidden());
  // Backspace goes through the editor's own handling, so the placeholder must follow edits that
  // bypass the bar's methods.
  pressKey(input(), Qt::Key_Backspace);
  EXPECT_EQ(input()->text(), "");
  EXPECT_FALSE(bar->placeHolder()->isHidden());
  input()->typeText("y");
  // sendText clears the input, which brings the placeholder back.
  bar->sendText();
  EXPECT_FALSE(bar->placeHolder()->isHidden());
}

TEST_F(ChatToolBarTest, TheInputGrowsToFiveLinesAndReportsEachChange) {
  const double line = ChatToolBar::lineHeight();
  // 34 is the height of one line; each extra line adds lineHeight.
  EXPECT_EQ(input()->height(), 34);
  input()->typeText("1\n2");
  // Going from one line to two reports a single delta of one line.
  EXPECT_EQ(owner.deltas, (std::vector<double>{line}));
  EXPECT_EQ(input()->height(), 34 + line);
  // This brings the text to seven lines, but the height stops at five: 34 + 4 lines.
  input()->typeText("\n3\n4\n5\n6\n7");
  EXPECT_EQ(input()->height(), 34 + 4 * line);
  double grown = 0;
  for (double d : owner.deltas) grown += d;
  // The deltas add up to exactly four lines, so lines past the fifth report no growth.
  EXPECT_EQ(grown, 4 * line);
  // A long line wraps and counts as the lines it takes.
  input()->setText(QString(200, 'w'));
  EXPECT_GT(input()->numberOfLines(), 1);
  input()->setText("");
  // Clearing the text returns the input to the one-line height.
  EXPECT_EQ(input()->height(), 34);
}

// The lines a text takes at the input's width, laid out afresh block by
// block: what the bar's height follows, clamped to its five lines.
int linesLaidOutAfresh(QPlainTextEdit* editor) {
  // This is the width the editor wraps at: the viewport less the document margin on both sides.
  const double width = editor->viewport()->width() - 2 * editor->document()->documentMargin();
  QTextOption option;
  // Copies the editor's wrap mode, so words wrap here just as they do in the editor.
  option.setWrapMode(editor->wordWrapMode());
  int lines = 0;
  for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next()) {
    QTextLayout layout(block.text(), editor->font());
    layout.setTextOption(option);
    layout.beginLayout();
    int blockLines = 0;
    // Each line gets the full width; the loop ends when the block's text has no more to place.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(width);
      ++blockLines;
    }
    layout.endLayout();
    // An empty block lays out no lines but still takes one, so "abc\n" counts 2 (the second block
    // is empty).
    lines += std::max(1, blockLines);
  }
  return lines;
}

// Pasted texts, and a paragraph typed key by key: the input counts the lines
// as a fresh layout does, up to five, and is as tall as that many lines.
TEST_F(ChatToolBarTest, TheLineCountAfterAPasteIsTheTextsUpToFive) {
  const double line = ChatToolBar::lineHeight();
  QPlainTextEdit* editor = input()->internalTextView()->editor();
  QString log, base64, words;
  // 2000 short lines, far past the five-line cap.
  for (int i = 0; i < 2000; ++i) log += QString("10:%1 INFO handled request %2 in 12 ms\n").arg(i % 60).arg(i);
  // 128 × 1024 = 131,072 characters with no line break, so every line it takes comes from
  // wrapping.
  for (int i = 0; i < 128 * 1024; ++i) base64 += QLatin1Char("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"[(i * 7919) % 64]);
  // Twelve words, long enough to wrap at the input's width.
  for (int i = 0; i < 12; ++i) words += QString("word%1 ").arg(i);
  struct Case {
    const char* what;
    QString text;
    int lines;  // 0: as laid out afresh (five at most)
  } cases[] = {
      {"nothing", "", 1},
      {"a letter", "a", 1},
      {"two lines", "1\n2", 2},
      {"a line break at the end", "abc\n", 2},
      {"five lines", "1\n2\n3\n4\n5", 5},
      {"nine lines", "1\n2\n3\n4\n5\n6\n7\n8\n9", 5},
      {"words that wrap", words, 0},
      {"words that wrap, twice", words + "\n" + words, 0},
      {"one long word", QString(90, 'w'), 0},
      {"faces and emoji", QString("[smile] ok \U0001F600\U0001F44D\U0001F3FD fine ").repeated(4), 0},
      {"a 2,000-line log", log, 5},
      {"128 KiB of base64", base64, 5},
      {"a log after a long word", QString(300, 'w') + "\n" + log, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from an empty input.
    input()->setText("");
    // Inserted into the editor in one step, as a paste is, not key by key.
    editor->insertPlainText(c.text);
    // Lets the input count its lines again before the checks.
    flush();
    // For example, "a line break at the end" expects 2, and "words that wrap" expects the fresh
    // layout's count capped at 5.
    const int expected = c.lines ? c.lines : std::min(5, linesLaidOutAfresh(editor));
    EXPECT_EQ(input()->numberOfLines(), expected);
    // Five lines give 34 + 4 × lineHeight.
    EXPECT_EQ(input()->height(), 34 + (expected - 1) * line);
    // One more key at the end counts again.
    input()->typeText("x");
    // Cases already at five cannot drop lower. The others are counted again, because the added x
    // may wrap or fill an empty last block ("abc\n" plus "x" is still 2).
    const int after = c.lines == 5 ? 5 : std::min(5, linesLaidOutAfresh(editor));
    EXPECT_EQ(input()->numberOfLines(), after);
    EXPECT_EQ(input()->height(), 34 + (after - 1) * line);
  }
  // Typed key by key, the paragraph grows a line at a time.
  input()->setText("");
  // The characters of two copies of the paragraph, typed one at a time. ASSERT stops at the first
  // mismatch and reports how many characters had gone in.
  for (QChar c : words + words) {
    input()->typeText(QString(c));
    const int expected = std::min(5, linesLaidOutAfresh(editor));
    ASSERT_EQ(input()->numberOfLines(), expected) << "after " << input()->text().size() << " characters";
    ASSERT_EQ(input()->height(), 34 + (expected - 1) * line);
  }
  input()->setText("");
  EXPECT_EQ(input()->height(), 34);
}

TEST_F(ChatToolBarTest, ItsOwnInputsFocusBringsTheKeyboardAndAHideFollowsOnlyAShow) {
  // Dropping focus before any show reports nothing: a hide only follows a show.
  input()->resignFirstResponder();
  EXPECT_TRUE(owner.keyboard.empty());
  input()->becomeFirstResponder();
  EXPECT_EQ(owner.editing, (std::vector<std::string>{"begin"}));
  // The height is 0 because there is no on-screen keyboard here.
  EXPECT_EQ(owner.keyboard, (std::vector<std::string>{"show 0"}));
  bar->resignFirstResponder();
  EXPECT_EQ(owner.keyboard, (std::vector<std::string>{"show 0", "hide 0"}));
  // A second resign adds no report, because no show came before it.
  bar->resignFirstResponder();
  EXPECT_EQ(owner.keyboard.size(), 2u);
  EXPECT_EQ(owner.editing, (std::vector<std::string>{"begin", "end"}));
}

// Left items start 8 from the left edge. Right items are placed leftward from 8 inside the right
// edge with 8 between them: 320 - 8 - 32 = 280, then 280 - 8 - 50 = 222. The input runs from 8 +
// 32 + 8 = 48 to 222 - 8 = 214, so it is 166 wide. Each item keeps its own y and size.
TEST_F(ChatToolBarTest, ItemsSitAtTheEdgesAndTheInputTakesTheRoomBetween) {
  auto* left = new ui::View(QRect(0, 8, 32, 32));
  auto* right1 = new ui::View(QRect(0, 8, 32, 32));
  auto* right2 = new ui::View(QRect(0, 6, 50, 35));
  bar->addLeftButtonItems({left});
  bar->addRightButtonItems({right1, right2});
  EXPECT_EQ(left->geometry(), QRect(8, 8, 32, 32));
  EXPECT_EQ(right1->geometry(), QRect(280, 8, 32, 32));
  EXPECT_EQ(right2->geometry(), QRect(222, 6, 50, 35));
  EXPECT_EQ(input()->geometry(), QRect(48, 6, 166, 34));
}

// ---- The input area

struct RecordingAreaOwner : DetailChatToolViewDelegate, ForbidOtherUserEnableDelegate {
  // Each pair is a reported height and its animation duration.
  std::vector<std::pair<double, double>> heights;
  std::vector<int> items;
  std::vector<std::string> texts;
  // Slides the area as the chat screen does, at once.
  void chatToolViewWillChangeShowHeight(ChatInputArea& area, double height, double duration) override {
    heights.emplace_back(height, duration);
    // 568 is the owner's height, so the area's top sits the reported height above the bottom and
    // only that much of it shows.
    area.move(area.x(), 568 - static_cast<int>(height));
  }
  void chatToolViewAttachmentItemPressedAtIndex(ChatInputArea&, int index) override { items.push_back(index); }
  void chatToolViewDidSendText(ChatInputArea&, const std::string& text) override { texts.push_back(text); }
  // Reads the last report; it needs at least one, and the reload in SetUp makes one.
  std::pair<double, double> last() const { return heights.back(); }
};

class DetailChatToolViewTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    owner = new ui::View(QRect(0, 0, 320, 568), window.get());
    // 523 = 568 - 45, so only the bar shows at the start.
    area = static_cast<DetailChatToolView*>(makeChatInputArea(QRect(0, 523, 320, 45), owner));
    area->setDelegate(&recorder);
    // The same recorder takes both the area's reports and its enable setting.
    area->setMyDelegate(&recorder);
    // Building the area reports the bar's height of 45 with no animation.
    area->reloadToolView();
    owner->show();
    area->show();
    flush();
  }
  // at() throws if the face number is out of range.
  FaceButton* faceKey(int number) { return area->expressionBoard()->faceBoard()->faceButtons().at(number); }

  RecordingAreaOwner recorder;
  ui::View* owner = nullptr;
  DetailChatToolView* area = nullptr;
};

TEST_F(DetailChatToolViewTest, TheBarReadsSwitchInputAttachmentFaces) {
  // 261 is the 45-point bar plus the 216-point board below it.
  EXPECT_EQ(area->height(), 261);
  // At the top of the area (not a point below), wholly in the 45 points shown.
  EXPECT_EQ(area->toolBar()->geometry(), QRect(0, 0, 320, 45));
  EXPECT_EQ(recorder.last(), (std::pair{45.0, 0.0}));
  EXPECT_EQ(area->textSoundButton()->geometry(), QRect(8, 8, 32, 32));
  EXPECT_EQ(area->expressionButton()->geometry(), QRect(280, 8, 32, 32));
  EXPECT_EQ(area->attachmentButton()->geometry(), QRect(240, 8, 32, 32));
  // The input ends 8 before the attachment button at 240, so it is 240 - 8 - 48 = 184 wide.
  EXPECT_EQ(area->inputTextView()->geometry(), QRect(48, 6, 184, 34));
  EXPECT_EQ(area->sendButton(), nullptr);
  for (ui::Button* b : {area->textSoundButton(), area->expressionButton(), area->attachmentButton()})
    EXPECT_FALSE(b->accessibleName().isEmpty());
  // The hold-to-talk button takes the input's exact place and stays hidden in text mode.
  EXPECT_EQ(area->recordButton()->geometry(), area->inputTextView()->geometry());
  EXPECT_TRUE(area->recordButton()->isHidden());
}

TEST_F(DetailChatToolViewTest, TheSwitchTradesTheInputForTheHoldToTalkButton) {
  // 45 for one line, plus two more lines.
  const double threeLines = 45 + 2 * ChatToolBar::lineHeight();
  area->inputTextView()->typeText("1\n2\n3");
  EXPECT_EQ(area->toolBar()->height(), threeLines);
  // Growth while typing is reported with no animation.
  EXPECT_EQ(recorder.last(), (std::pair{threeLines, 0.0}));
  uitest::tap(area->textSoundButton());
  EXPECT_EQ(area->model().mode(), ChatToolViewModel::Mode::Voice);
  EXPECT_TRUE(area->inputTextView()->isHidden());
  EXPECT_FALSE(area->recordButton()->isHidden());
  EXPECT_EQ(area->recordButton()->currentTitle().toStdString(), core::texts::kHoldToTalk);
  // Voice mode shows a one-line bar even though the three lines of text are kept.
  EXPECT_EQ(area->toolBar()->height(), 45);
  EXPECT_EQ(area->height(), 261);
  EXPECT_EQ(recorder.last(), (std::pair{45.0, 0.25}));
  EXPECT_EQ(area->textSoundButton()->accessibleName().toStdString(), core::texts::kTextInput);
  // The pan recognizer is attached only while in voice mode (see the nullptr check after switching
  // back).
  EXPECT_NE(area->panGestureRecognizer()->view(), nullptr);
  uitest::tap(area->textSoundButton());
  EXPECT_FALSE(area->inputTextView()->isHidden());
  EXPECT_TRUE(area->recordButton()->isHidden());
  // Back in text mode the bar regains its three-line height and the input takes focus.
  EXPECT_EQ(area->toolBar()->height(), threeLines);
  EXPECT_TRUE(area->inputTextView()->isFirstResponder());
  EXPECT_EQ(area->panGestureRecognizer()->view(), nullptr);
}

TEST_F(DetailChatToolViewTest, FacesFromTheBoardGoIntoTheInputAndItsDeleteKeyTakesThemOut) {
  uitest::tap(area->expressionButton());
  ASSERT_NE(area->expressionBoard(), nullptr);
  EXPECT_FALSE(area->expressionBoard()->isHidden());
  EXPECT_TRUE(area->expressionButton()->isSelected());
  // Opening the board reports the full 261, animated over 0.25 s.
  EXPECT_EQ(recorder.last(), (std::pair{261.0, 0.25}));
  EXPECT_EQ(area->expressionBoard()->geometry(), QRect(0, 45, 320, 216));
  ASSERT_NE(area->cancelView(), nullptr);
  EXPECT_FALSE(area->cancelView()->isHidden());

  area->inputTextView()->typeText("hi");
  uitest::tap(faceKey(0));
  // A face goes in as its bracketed code.
  EXPECT_EQ(area->inputTextView()->text(), "hi[微笑]");
  uitest::tap(faceKey(1));
  EXPECT_EQ(area->inputTextView()->text(), "hi[微笑][大笑]");
  ui::Button* del = area->expressionBoard()->faceBoard()->deleteButtons().front();
  // One delete removes a whole face code, not one character.
  uitest::tap(del);
  EXPECT_EQ(area->inputTextView()->text(), "hi[微笑]");
  uitest::tap(del);
  uitest::tap(del);
  // The second delete removes [微笑] and the third removes the "i".
  EXPECT_EQ(area->inputTextView()->text(), "h");
  // An emoji typed in goes whole.
  area->inputTextView()->typeText(QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"));
  // One delete takes the whole emoji, so the text is "h" again.
  uitest::tap(del);
  EXPECT_EQ(area->inputTextView()->text(), "h");
  uitest::tap(del);
  uitest::tap(del);
  // The third delete finds the input empty and changes nothing.
  EXPECT_EQ(area->inputTextView()->text(), "");
  EXPECT_FALSE(area->toolBar()->placeHolder()->isHidden());

  // The board's send key sends what is typed, as typed.
  area->inputTextView()->typeText(" ok ");
  uitest::tap(area->expressionBoard()->sendButton());
  EXPECT_EQ(recorder.texts, (std::vector<std::string>{" ok "}));
  uitest::tap(area->expressionBoard()->sendButton());
  // The first send cleared the input, so the second sends nothing.
  EXPECT_EQ(recorder.texts.size(), 1u);

  // A tap on the cover closes the board.
  uitest::tap(area->cancelView(), QPoint(100, 100));
  // Runs the event loop so the closing animation can finish before the checks.
  loop.runFor(platform::seconds(0.5));
  EXPECT_FALSE(area->expressionButton()->isSelected());
  EXPECT_EQ(recorder.last(), (std::pair{45.0, 0.25}));
  EXPECT_TRUE(area->cancelView()->isHidden());
}

TEST_F(DetailChatToolViewTest, AFaceGoesToTheEndWhileNoInsertionPointIsRemembered) {
  area->inputTextView()->typeText("ab");
  // The caret moves to the start before the board opens, but the face still goes at the end.
  area->inputTextView()->setSelectedRange(0, 0);
  uitest::tap(area->expressionButton());
  uitest::tap(faceKey(0));
  EXPECT_EQ(area->inputTextView()->text(), "ab[微笑]");
  // 2 characters of "ab" plus 4 UTF-16 units of "[微笑]" put the caret at 6.
  EXPECT_EQ(area->inputTextView()->selectedLocation(), 6);
}

TEST_F(DetailChatToolViewTest, TheAttachmentBoardShowsSixItemsAndTellsTheOwnerWhichWasChosen) {
  uitest::tap(area->attachmentButton());
  EXPECT_FALSE(area->attachmentBoard()->isHidden());
  EXPECT_TRUE(area->attachmentButton()->isSelected());
  const double shown = recorder.last().first;
  // 45 for the bar plus the visible part of the board.
  EXPECT_EQ(shown, 205);
  ASSERT_EQ(area->attachmentItems().size(), 6u);
  // Every item and its caption lie inside the part of the board that shows.
  for (int i = 0; i < 6; ++i) {
    const QRect item = area->attachmentItems()[i]->geometry();
    const QRect caption = area->attachmentCaptions()[i]->geometry();
    // The board starts 45 below the area's top, so an item's bottom in area terms is 45 plus its
    // own bottom.
    EXPECT_LE(45 + item.bottom(), shown) << i;
    EXPECT_LE(45 + caption.bottom(), shown) << i;
    EXPECT_EQ(area->attachmentItems()[i]->tag(), i);
    EXPECT_EQ(area->attachmentItems()[i]->accessibleName(), area->attachmentCaptions()[i]->text());
  }
  for (int i = 0; i < 6; ++i) uitest::tap(area->attachmentItems()[i]);
  // A tap on a caption reports its item's index, so 5 appears twice.
  uitest::tap(area->attachmentCaptions()[5]);
  // Runs the loop so every reported press arrives before the check.
  loop.runFor(platform::seconds(0.5));
  EXPECT_EQ(recorder.items, (std::vector<int>{0, 1, 2, 3, 4, 5, 5}));

  // Without calls, their items take no presses.
  area->setCallItemsEnabled(false);
  recorder.items.clear();
  for (int i = 0; i < 6; ++i) uitest::tap(area->attachmentItems()[i]);
  uitest::tap(area->attachmentCaptions()[3]);
  loop.runFor(platform::seconds(0.5));
  // With calls off, items 3 and 4 and caption 3 report nothing.
  EXPECT_EQ(recorder.items, (std::vector<int>{0, 1, 2, 5}));
  // The item list that still takes presses matches what the owner heard.
  EXPECT_EQ(area->offeredItems(), (std::vector<int>{0, 1, 2, 5}));

  // The faces button swaps the boards; the attachment button again closes.
  uitest::tap(area->expressionButton());
  EXPECT_TRUE(area->attachmentBoard()->isHidden());
  uitest::tap(area->attachmentButton());
  EXPECT_TRUE(area->expressionBoard()->isHidden());
  // A tap on the selected attachment button closes its board and shows just the bar.
  uitest::tap(area->attachmentButton());
  EXPECT_FALSE(area->attachmentButton()->isSelected());
  EXPECT_EQ(recorder.last(), (std::pair{45.0, 0.25}));
}

TEST_F(DetailChatToolViewTest, TypingOpensTheStandInKeyboardOverTheBoards) {
  uitest::tap(area->expressionButton());
  // Focusing the input replaces the board with a keyboard of no height, so only the bar shows.
  area->inputTextView()->becomeFirstResponder();
  // The keyboard (of no height on the desktop) takes the board's place.
  EXPECT_EQ(recorder.last(), (std::pair{45.0, 0.25}));
  EXPECT_FALSE(area->expressionButton()->isSelected());
  // The cover stays up while the input has focus.
  EXPECT_FALSE(area->cancelView()->isHidden());
  // Letting go of the input hides the cover.
  area->resignInput();
  EXPECT_FALSE(area->inputTextView()->isFirstResponder());
  EXPECT_TRUE(area->cancelView()->isHidden());
}

TEST_F(DetailChatToolViewTest, GrowingMovesTheAreaUpBeforeTheOwnerHearsTheHeight) {
  // Six lines are capped at five, so the growth is four lines.
  const double grown = 4 * ChatToolBar::lineHeight();
  area->inputTextView()->typeText("1\n2\n3\n4\n5\n6");
  EXPECT_EQ(area->height(), 261 + grown);
  // The recorder moved the area to this spot when it was told the new height.
  EXPECT_EQ(area->y(), 568 - (45 + grown));
  EXPECT_EQ(area->toolBar()->height(), 45 + grown);
  EXPECT_EQ(recorder.last(), (std::pair{45 + grown, 0.0}));
  uitest::tap(area->expressionButton());
  // 333 is 45 + grown + 216, which holds only with a line height of 18 (333 - 261 = 72 = 4 × 18).
  EXPECT_EQ(recorder.last(), (std::pair{333.0, 0.25}));
  // The board sits at the bottom of the taller area, 216 above its end.
  EXPECT_EQ(area->expressionBoard()->y(), 261 + grown - 216);
}

}  // namespace
}  // namespace screens
