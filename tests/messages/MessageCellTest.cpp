// The message rows' common base, through a text row in a window: sides and
// bubble pictures, the name line, the three taps and the long-press menu.
#include "screens/messages/rows/TextMessageCell.h"

#include "ShownMessageArt.h"
#include "screens/messages/labels/MessageArt.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/MenuController.h"
#include "ui/UiTestSupport.h"

namespace screens {
namespace {

using messagetest::shows;

// canMenuEnabled returns veto unchanged. Left empty it gives no answer; set to false it blocks the
// menu and set to true it allows it, as the tests show. Each copy request's object is recorded.
struct RecordingDelegate : ConversationCellDelegate {
  std::optional<bool> veto;
  std::vector<MessageObject> copied;
  std::optional<bool> canMenuEnabled() override { return veto; }
  void copyItemMessage(const MessageObject& object) override { copied.push_back(object); }
};

MessageObject textMessage(const std::string& content) {
  auto m = std::make_shared<data::Message>();
  m->messageID = "m1";
  m->content = content;
  return m;
}

class MessageCellTest : public uitest::UiTest {
 protected:
  void TearDown() override {
    // The menu controller is one shared instance, so hiding it here stops one test's menu from
    // still being visible in the next.
    ui::MenuController::sharedMenuController().setMenuVisible(false);
    UiTest::TearDown();
  }
  // A text row at `top` in the window.
  TextMessageCell* row(const std::string& content, int top = 100, int height = 60) {
    auto* cell = new TextMessageCell(QStringLiteral("TextMessageCellID"), window.get());
    cell->setDelegate(&delegate);
    cell->setObject(textMessage(content));
    // The row's shown text is set apart from the message's content; both get the same string here.
    cell->setMessageContant(QString::fromStdString(content));
    cell->setFrame(QRect(0, top, 320, height));
    cell->show();
    cell->layoutIfNeeded();
    flush();
    return cell;
  }
  // Press, wait 0.6 seconds on the event loop, then release at the same point.
  void longPress(TextMessageCell* cell, const QPoint& at) {
    uitest::press(cell->contentView(), at);
    loop.runFor(platform::seconds(0.6));
    uitest::release(cell->contentView(), at);
    flush();
  }
  static ui::MenuController& menu() { return ui::MenuController::sharedMenuController(); }

  RecordingDelegate delegate;
};

TEST_F(MessageCellTest, SidesSwapTheBubbleAvatarAndNameLine) {
  TextMessageCell* cell = row("hello");
  cell->displayLabel()->setText("Wang Fang");
  cell->setIsGroupMessage(true);
  cell->layoutIfNeeded();
  EXPECT_TRUE(shows(cell->bgImageView(), "white-bubble"));
  // On the left the avatar is 44 wide at x 8, and the name line starts at 68, which is 8 + 44 +
  // 16.
  EXPECT_EQ(cell->avatarImageView()->frame(), QRect(8, 8, 44, 44));
  EXPECT_EQ(cell->displayLabel()->frame(), QRect(68, 8, 100, 20));
  EXPECT_TRUE(cell->errorImageView()->isHidden());

  cell->setIsLeftDirection(false);
  cell->layoutIfNeeded();
  EXPECT_TRUE(shows(cell->bgImageView(), "green-bubble"));
  // On the right the avatar sits 8 from the edge: 320 − 44 − 8 = 268.
  EXPECT_EQ(cell->avatarImageView()->frame(), QRect(320 - 52, 8, 44, 44));
  EXPECT_TRUE(cell->displayLabel()->frame().isEmpty());
  EXPECT_LT(cell->bgImageView()->frame().right(), 320 - 52);

  cell->setIsLeftDirection(true);
  cell->displayLabel()->setText({});
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->displayLabel()->frame().isEmpty()) << "an empty name shows no name line";
  cell->setIsStatueFail(true);
  // The error view appears at once, with no layout pass needed.
  EXPECT_FALSE(cell->errorImageView()->isHidden());
}

TEST_F(MessageCellTest, TapsReachTheirOwnBlocks) {
  TextMessageCell* cell = row("hello");
  cell->setIsStatueFail(true);
  cell->layoutIfNeeded();
  std::vector<std::string> taps;
  cell->bubbleTapBlock = [&](const MessageObject& o) { taps.push_back("bubble:" + o->content.value_or("")); };
  cell->avatarPressedBlock = [&](const MessageObject&) { taps.push_back("avatar"); };
  cell->errorPressedBlock = [&](const MessageObject&) { taps.push_back("error"); };

  uitest::tap(cell->bgImageView());
  // A tap anywhere on the content view counts as a bubble tap, hence two "bubble:hello" entries.
  uitest::tap(cell->contentView(), QPoint(300, 5));  // anywhere on the row
  uitest::tap(cell->avatarImageView());
  uitest::tap(cell->errorImageView());
  // Running the loop lets any tap handling that is scheduled for later finish before the check.
  loop.runFor(platform::seconds(1));
  flush();
  EXPECT_EQ(taps, (std::vector<std::string>{"bubble:hello", "bubble:hello", "avatar", "error"}));

  // Unset blocks: taps do nothing.
  cell->bubbleTapBlock = nullptr;
  cell->avatarPressedBlock = nullptr;
  cell->errorPressedBlock = nullptr;
  uitest::tap(cell->bgImageView());
  uitest::tap(cell->avatarImageView());
  uitest::tap(cell->errorImageView());
  loop.runFor(platform::seconds(1));
  // Still four: nulled blocks run nothing.
  EXPECT_EQ(taps.size(), 4u);
}

TEST_F(MessageCellTest, LongPressShowsCopyOnlyBetweenTheBubblesEdges) {
  TextMessageCell* cell = row("hello");
  const QRect bubble = cell->bgImageView()->frame();
  ASSERT_FALSE(bubble.isEmpty());
  const int y = bubble.center().y();

  longPress(cell, QPoint(bubble.left(), y));
  EXPECT_FALSE(menu().isMenuVisible()) << "at the left edge exactly";
  // left() plus width() is one past QRect::right(), so both edges fall outside; the menu appears
  // only strictly between them.
  longPress(cell, QPoint(bubble.left() + bubble.width(), y));
  EXPECT_FALSE(menu().isMenuVisible()) << "at the right edge exactly";
  longPress(cell, QPoint(20, y));
  EXPECT_FALSE(menu().isMenuVisible()) << "on the avatar's side";

  // Inside the bubble's horizontal extent but above it: the y is not tested.
  ASSERT_GT(bubble.top(), 2);
  // The y of 2 lies above the bubble, yet the menu shows, since only x is tested.
  longPress(cell, QPoint(bubble.left() + 10, 2));
  ASSERT_TRUE(menu().isMenuVisible());
  EXPECT_EQ(menu().arrowDirection(), ui::MenuArrowDirection::Down);
  // Above the bubble, its arrow at the touch's x.
  const QPoint bubbleTop = cell->contentView()->mapTo(window.get(), bubble.topLeft());
  // The menu's bottom meets the bubble's top in window coordinates, with its arrow pointing down
  // at the bubble.
  EXPECT_EQ(menu().menuFrame().bottom(), bubbleTop.y());
  auto* copy = menu().menuView()->findChild<ui::Button*>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->accessibleName(), "Copy");
  uitest::tap(copy);
  flush();
  ASSERT_EQ(delegate.copied.size(), 1u);
  EXPECT_EQ(delegate.copied[0], cell->object());
  EXPECT_FALSE(menu().isMenuVisible());
}

TEST_F(MessageCellTest, NoCopyForAnEmptyTextOrWhenTheDelegateSaysNo) {
  TextMessageCell* cell = row("");
  const QRect bubble = cell->bgImageView()->frame();
  // An empty text gives no menu. Copy is refused, Delete is allowed and Other is refused.
  longPress(cell, bubble.center());
  EXPECT_FALSE(menu().isMenuVisible());
  EXPECT_FALSE(cell->canPerformAction(MessageMenuAction::Copy));
  EXPECT_TRUE(cell->canPerformAction(MessageMenuAction::Delete));
  EXPECT_FALSE(cell->canPerformAction(MessageMenuAction::Other));

  TextMessageCell* other = row("hello", 300);
  // A delegate answer of false blocks the menu even for a non-empty text, and true lets it show.
  delegate.veto = false;
  longPress(other, other->bgImageView()->frame().center());
  EXPECT_FALSE(menu().isMenuVisible());
  EXPECT_FALSE(other->canPerformAction(MessageMenuAction::Resend));
  delegate.veto = true;
  longPress(other, other->bgImageView()->frame().center());
  EXPECT_TRUE(menu().isMenuVisible());
}

TEST_F(MessageCellTest, WithoutRoomAboveTheMenuGoesBelowOrAtTheTouch) {
  // A short bubble at the top of the window: below the bubble.
  TextMessageCell* cell = row("hello", 20);
  const QRect bubble = cell->bgImageView()->frame();
  longPress(cell, bubble.center());
  ASSERT_TRUE(menu().isMenuVisible());
  EXPECT_EQ(menu().arrowDirection(), ui::MenuArrowDirection::Up);
  // 20 is the row's top in the window, so the menu starts at the bubble's bottom in window
  // coordinates.
  EXPECT_EQ(menu().menuFrame().top(), 20 + bubble.top() + bubble.height());
  menu().setMenuVisible(false);

  // A bubble taller than 384: at the touch.
  const std::string tall(1800, 'w');
  TextMessageCell* big = row(tall, 20, 520);
  const QRect bigBubble = big->bgImageView()->frame();
  ASSERT_GT(bigBubble.height(), 384);
  longPress(big, QPoint(bigBubble.center().x(), 200));
  ASSERT_TRUE(menu().isMenuVisible());
  EXPECT_EQ(menu().arrowDirection(), ui::MenuArrowDirection::Up);
  // For a bubble taller than 384 the menu starts at the touch: row top 20 plus touch y 200.
  EXPECT_EQ(menu().menuFrame().top(), 20 + 200);
}

TEST_F(MessageCellTest, AReusedOrDestroyedRowTakesItsMenuAway) {
  TextMessageCell* cell = row("hello");
  longPress(cell, cell->bgImageView()->frame().center());
  ASSERT_TRUE(menu().isMenuVisible());
  // Reuse hides the row's menu.
  cell->prepareForReuse();
  EXPECT_FALSE(menu().isMenuVisible());
  longPress(cell, cell->bgImageView()->frame().center());
  ASSERT_TRUE(menu().isMenuVisible());
  delete cell;
  // Destroying the row hides its menu too.
  EXPECT_FALSE(menu().isMenuVisible());
  // Tapping the item after the row is gone must not reach the delegate.
  menu().tapItem(0);  // nothing left to run
  EXPECT_TRUE(delegate.copied.empty());
}

}  // namespace
}  // namespace screens
