// The view of a long text shown whole: it fills a bounded piece a turn, one
// block a turn while its end shows, keeps the person's scroll and selection
// while it fills, and Copy takes the text itself (its own line ends, no
// break where a long line was cut), also for a selection made to the end
// while it still fills.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "screens/files/WholeTextBlocks.h"
#include "screens/files/WholeTextView.h"
#include "ui/Fonts.h"
#include "ui/UiTestSupport.h"

namespace {

// The kit's delays on Qt's own timers here: a turn of Qt's event loop puts
// the next piece in, as in the program.
class WholeTextViewTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ui::setRunLoop(nullptr);
  }
  void TearDown() override {
    window.reset();
    flush();
    ui::setRunLoop(&loop);
    UiTest::TearDown();
  }
  screens::WholeTextView* makeView() {
    auto* view = new screens::WholeTextView(window.get());
    view->setGeometry(8, 8, 304, 400);
    view->setFont(ui::systemFont(15));
    view->show();
    flush();
    return view;
  }
  void show(screens::WholeTextView* view, const QString& text) {
    view->showText(text, screens::wholeTextBlocks(text));
    flush();
  }
  // One turn of the main loop: the next piece goes in, and the view is drawn.
  void turn() { QCoreApplication::processEvents(); }
  void fill(screens::WholeTextView* view) {
    for (int i = 0; i < 100000 && !view->isLoaded(); ++i) turn();
    ASSERT_TRUE(view->isLoaded());
  }
  static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCoreApplication::sendEvent(target, &event);
  }
  // The vertical scroll bar the person sees on the view.
  static QScrollBar* shownScrollBar(QWidget* view) {
    for (QScrollBar* bar : view->findChildren<QScrollBar*>())
      if (bar->orientation() == Qt::Vertical && bar->isVisible()) return bar;
    return nullptr;
  }
  // Drags the bar's thumb, held by its middle, to `y` in the bar.
  static void dragThumb(QScrollBar* bar, int y) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    const QPoint grip =
        bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar).center();
    uitest::press(bar, grip);
    uitest::moveTo(bar, QPoint(grip.x(), y));
    uitest::release(bar, QPoint(grip.x(), y));
  }
  // The number of the text's line at the top of the view ("Line 17 ..."), -1 for none.
  static int topLine(screens::WholeTextView* view) {
    QTextCursor top = view->cursorForPosition(QPoint(4, 4));
    top.select(QTextCursor::LineUnderCursor);
    const auto number = QRegularExpression("Line (\\d+) ").match(top.selectedText());
    return number.hasMatch() ? number.captured(1).toInt() : -1;
  }
  static QString copied(screens::WholeTextView* view) {
    QGuiApplication::clipboard()->clear();
    view->copy();
    return QGuiApplication::clipboard()->text();
  }
};

// A text of every kind of line end, a line of prose far longer than a
// block, a frame mark and an emoji.
QString mixedText() {
  QString text = "First line\r\nsecond line\nthird\rfourth\u2029";
  text += QString("Lorem ipsum dolor sit amet, consectetur ").repeated(500);
  text += QString::fromUtf8("then \uFDD0 and 😀 and the end\r\n");
  return text;
}

TEST_F(WholeTextViewTest, CopyTakesTheTextItselfBetweenThePlacesSelected) {
  auto* view = makeView();
  const QString text = mixedText();
  show(view, text);
  fill(view);
  ASSERT_GT(view->document()->blockCount(), 2) << "the long line is cut for the view";

  // Select all and copy, from the keyboard.
  view->setFocus();
  press(view, Qt::Key_A, Qt::ControlModifier);
  QGuiApplication::clipboard()->clear();
  press(view, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), text);

  // From inside the second line, across the line ends and over the cuts of
  // the long line, to inside the emoji's line.
  QTextCursor cursor = view->textCursor();
  cursor.setPosition(view->document()->find("second").selectionEnd());
  cursor.setPosition(view->document()->find("and the").selectionEnd(), QTextCursor::KeepAnchor);
  view->setTextCursor(cursor);
  const qsizetype start = text.indexOf("second") + 6;
  EXPECT_EQ(copied(view), text.mid(start, text.indexOf("and the") + 7 - start));

  // Shift with the arrows selects from the keyboard too.
  cursor.setPosition(0);
  view->setTextCursor(cursor);
  for (int i = 0; i < 12; ++i) press(view, Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(copied(view), text.left(13)) << "a CR LF is one step and two characters";

  // Every character shows: the view's text is the text with its line ends
  // as separators, a frame mark as the replacement character, and breaks
  // where the long line was cut.
  QString shown = view->document()->toPlainText();
  shown.remove('\n');
  QString expected = text;
  expected.remove("\r\n").remove('\n').remove('\r').remove(QChar(QChar::ParagraphSeparator));
  expected.replace(QChar(0xFDD0), QChar(QChar::ReplacementCharacter));
  EXPECT_EQ(shown, expected);
}

TEST_F(WholeTextViewTest, WhileItFillsItKeepsThePersonsScrollAndSelection) {
  auto* view = makeView();
  // Long enough to fill a dozen turns.
  QString text;
  for (int i = 0; text.size() < 12 * screens::WholeTextView::kPieceCharacters; ++i)
    text += QString("line %1 of a long log, with words enough to wrap once\n").arg(i);
  int largestPiece = 0;
  std::vector<int> pieces;
  QObject::connect(view->document(), &QTextDocument::contentsChange, [&](int, int, int added) {
    largestPiece = std::max(largestPiece, added);
    pieces.push_back(added);
  });
  show(view, text);
  // The end shows at first: one block a turn until the view is full.
  ASSERT_FALSE(pieces.empty());
  EXPECT_LE(pieces.front(), screens::kWholeTextBlockCost + 1);
  turn();
  turn();
  ASSERT_FALSE(view->isLoaded());

  // The person selects a few words, then scrolls down.
  QTextCursor cursor = view->textCursor();
  cursor.setPosition(view->document()->find("line 3 of").selectionStart());
  cursor.setPosition(view->document()->find("line 5 of").selectionStart(), QTextCursor::KeepAnchor);
  view->setTextCursor(cursor);
  const int anchor = cursor.anchor(), position = cursor.position();
  QScrollBar* bar = view->verticalScrollBar();
  bar->setValue(bar->value() + 40);
  ASSERT_GT(bar->value(), 0);
  // What shows at the top: the scroll bar's figure counts lines of blocks not
  // laid out yet as one each, so the text is what tells the scroll.
  const auto topShown = [view] { return view->cursorForPosition(QPoint(4, 4)).position(); };
  const int top = topShown();
  ASSERT_GT(top, 0);

  for (int i = 0; i < 5 && !view->isLoaded(); ++i) turn();
  ASSERT_FALSE(view->isLoaded()) << "the text is long enough to still be filling";
  EXPECT_EQ(topShown(), top);
  EXPECT_EQ(view->textCursor().anchor(), anchor);
  EXPECT_EQ(view->textCursor().position(), position);
  EXPECT_EQ(copied(view), text.mid(text.indexOf("line 3 of"), text.indexOf("line 5 of") - text.indexOf("line 3 of")));

  // Select all while it fills: the selection and Copy take the whole text.
  view->selectAll();
  EXPECT_EQ(copied(view), text);
  fill(view);
  EXPECT_EQ(topShown(), top);
  EXPECT_EQ(copied(view), text);
  // Filled, the view scrolls no further than its end shows at the bottom.
  bar->setValue(bar->maximum());
  flush();
  QTextCursor end(view->document());
  end.movePosition(QTextCursor::End);
  EXPECT_GT(view->cursorRect(end).bottom(), view->viewport()->height() * 3 / 4);
  EXPECT_LE(view->cursorRect(end).bottom(), view->viewport()->height());
  EXPECT_LE(largestPiece, screens::WholeTextView::kPieceCharacters);
  EXPECT_EQ(view->document()->toPlainText(), text) << "short lines: the view's lines are the text's";
}

// Scrolled through from end to end, the view keeps the shaped glyphs of the
// blocks it laid out last only, and draws a block whose glyphs went as before.
TEST_F(WholeTextViewTest, ScrollingThroughALongTextKeepsTheGlyphsOfTheLastBlocksOnly) {
  auto* view = makeView();
  QString text;
  for (int i = 0; i < 12000; ++i) text += QString("line %1 of a long log, with words enough to wrap once\n").arg(i);
  show(view, text);
  fill(view);
  ASSERT_GT(static_cast<std::size_t>(view->document()->blockCount()), 2 * screens::WholeTextView::kKeptGlyphBlocks);
  const QImage top = view->viewport()->grab().toImage();
  QScrollBar* bar = view->verticalScrollBar();
  // Three pages a step: every block shows on the way (each is longer).
  for (int value = 0; value <= bar->maximum(); value += std::max(1, 3 * bar->pageStep())) {
    bar->setValue(value);
    view->viewport()->repaint();
  }
  std::size_t keeping = 0;
  for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next())
    keeping += block.layout()->cacheEnabled();
  EXPECT_LE(keeping, screens::WholeTextView::kKeptGlyphBlocks);
  EXPECT_GT(keeping, 0u);
  bar->setValue(0);
  view->viewport()->repaint();
  EXPECT_EQ(view->viewport()->grab().toImage(), top);
}

// The scroll bar the person drags stands for places in the text: its thumb
// dragged to one height shows the same first line while the text fills and
// once it has filled, whatever blocks were laid out in between (the view's
// own figures count a block not laid out yet as one line).
TEST_F(WholeTextViewTest, TheThumbDraggedToOneHeightShowsTheSameLineEveryTime) {
  auto* view = makeView();
  QString text;
  for (int i = 1; i <= 3000; ++i) text += QString("Line %1 of the minutes, as they were taken down\n").arg(i);
  show(view, text);
  ASSERT_FALSE(view->isLoaded());
  QScrollBar* thumb = shownScrollBar(view);
  ASSERT_NE(thumb, nullptr);
  const QString name = thumb->accessibleName();
  EXPECT_FALSE(name.isEmpty()) << "a screen reader names the scroll bar";
  const int height = thumb->height() * 3 / 5;
  dragThumb(thumb, height);
  turn();
  ASSERT_FALSE(view->isLoaded()) << "the first drag is made while the text fills";
  const int first = topLine(view);
  // Three fifths down, about three fifths into the text.
  EXPECT_GT(first, 1200);
  EXPECT_LT(first, 2400);

  // Blocks on the way are laid out: near the top, near the foot, with the wheel.
  for (int y : {thumb->height() / 10, thumb->height() * 9 / 10, thumb->height() / 3}) {
    dragThumb(thumb, y);
    view->viewport()->repaint();
  }
  QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -360),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(view->viewport(), &wheel);
  view->viewport()->repaint();
  fill(view);
  ASSERT_EQ(shownScrollBar(view), thumb);
  dragThumb(thumb, height);
  flush();
  EXPECT_EQ(topLine(view), first);
  // And once more, after the drags and the wheel laid out yet other blocks.
  dragThumb(thumb, thumb->height() / 5);
  view->viewport()->repaint();
  dragThumb(thumb, height);
  EXPECT_EQ(topLine(view), first);
}

TEST_F(WholeTextViewTest, AScreenReaderReadsTheTextAndMovesThroughIt) {
  auto* view = makeView();
  view->setAccessibleName("Text message");
  const QString text = mixedText();
  show(view, text);
  fill(view);
  QAccessibleInterface* element = QAccessible::queryAccessibleInterface(view);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->role(), QAccessible::EditableText);
  EXPECT_EQ(element->text(QAccessible::Name), "Text message");
  EXPECT_TRUE(element->state().readOnly);
  QAccessibleTextInterface* reading = element->textInterface();
  ASSERT_NE(reading, nullptr);
  // A line end inside a block reads as a line separator.
  EXPECT_TRUE(reading->text(0, 40).startsWith(QString("First line") + QChar(QChar::LineSeparator) + "second line"));
  EXPECT_GT(reading->characterCount(), text.size() - 10);
  // Its caret moves with the keyboard, line by line, as a reader follows it.
  view->setFocus();
  press(view, Qt::Key_Down, Qt::NoModifier);
  EXPECT_EQ(reading->cursorPosition(), view->textCursor().position());
  EXPECT_GT(view->textCursor().position(), 0);
}

}  // namespace
