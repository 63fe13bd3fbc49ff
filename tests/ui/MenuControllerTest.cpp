// The kit's edit menu: where it stands against its target, its items, and
// what makes it go.
#include "ui/MenuController.h"

#include "ui/Button.h"
#include "ui/UiTestSupport.h"
#include "ui/View.h"

namespace ui {
namespace {

class MenuControllerTest : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    target = new View(QRect(0, 0, 320, 568), window.get());
    target->show();
    flush();
  }
  void TearDown() override {
    // Hiding the menu and resetting its arrow before the base teardown keeps one test's shown menu
    // or arrow direction from reaching the next, since menu() reaches the controller through a
    // static accessor, not a member of the fixture.
    menu().setMenuVisible(false);
    menu().setArrowDirection(MenuArrowDirection::Default);
    flush();
    UiTest::TearDown();
  }
  static MenuController& menu() { return MenuController::sharedMenuController(); }
  // All inputs (items, target rect, arrow direction) are set before setMenuVisible(true, true).
  // flush() then lets the result settle before a test reads the frame or visibility.
  void showAt(const QRectF& rect, MenuArrowDirection direction, std::vector<MenuItem> items) {
    menu().setMenuItems(std::move(items));
    menu().setTargetRect(rect, target);
    menu().setArrowDirection(direction);
    menu().setMenuVisible(true, true);
    flush();
  }

  View* target = nullptr;
  int copies = 0;
  std::vector<MenuItem> copyItem() {
    // The Copy action counts its runs in copies, so a test can check that the item ran exactly
    // once or not at all.
    return {{"Copy", [this] { ++copies; }}};
  }
};

TEST_F(MenuControllerTest, StandsAboveItsTargetWithTheArrowDown) {
  showAt(QRectF(100, 200, 0, 0), MenuArrowDirection::Down, copyItem());
  ASSERT_TRUE(menu().isMenuVisible());
  const QRectF frame = menu().menuFrame();
  EXPECT_EQ(frame.bottom(), 200);  // the arrow's tip touches the target
  // One item gives a frame one item row tall plus the arrow's height.
  EXPECT_EQ(frame.height(), MenuController::kItemHeight + MenuController::kArrowHeight);
  // The frame spans x = 100 from left to right, so it stays over the target point.
  EXPECT_LE(frame.left(), 100);
  EXPECT_GE(frame.right(), 100);
  EXPECT_EQ(menu().arrowDirection(), MenuArrowDirection::Down);
  auto* item = menu().menuView()->findChild<Button*>();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->accessibleName(), "Copy");
}

TEST_F(MenuControllerTest, PointingDownWithNoRoomAboveShowsNothing) {
  // 30 points from the top: the status bar and the menu do not fit above.
  showAt(QRectF(100, 30, 0, 0), MenuArrowDirection::Down, copyItem());
  // Asked for Down at y = 30, the controller shows nothing and leaves a zero-height frame rather
  // than turning the arrow itself.
  EXPECT_FALSE(menu().isMenuVisible());
  EXPECT_EQ(menu().menuFrame().height(), 0);

  // The caller tries below instead.
  showAt(QRectF(100, 80, 0, 0), MenuArrowDirection::Up, copyItem());
  ASSERT_TRUE(menu().isMenuVisible());
  // Pointing Up, the frame's top sits at the target's y of 80.
  EXPECT_EQ(menu().menuFrame().top(), 80);
  EXPECT_EQ(menu().arrowDirection(), MenuArrowDirection::Up);

  // Left to itself the menu goes below when there is no room above.
  showAt(QRectF(100, 30, 0, 0), MenuArrowDirection::Default, copyItem());
  ASSERT_TRUE(menu().isMenuVisible());
  // Default picks Up at y = 30, where an explicit Down request above stayed hidden.
  EXPECT_EQ(menu().arrowDirection(), MenuArrowDirection::Up);
}

TEST_F(MenuControllerTest, StaysInsideTheWindowNearItsEdges) {
  // The points x = 2 and x = 318 lie within two points of the 320-wide window's edges, yet the
  // frame must stay within 0 to 320.
  showAt(QRectF(2, 300, 0, 0), MenuArrowDirection::Down, copyItem());
  EXPECT_GE(menu().menuFrame().left(), 0);
  showAt(QRectF(318, 300, 0, 0), MenuArrowDirection::Down, copyItem());
  EXPECT_LE(menu().menuFrame().right(), 320);
}

TEST_F(MenuControllerTest, WithoutItemsItIsNeverShown) {
  showAt(QRectF(100, 200, 0, 0), MenuArrowDirection::Down, {});
  // An empty item list keeps the menu hidden with an empty frame even though showing was asked
  // for.
  EXPECT_FALSE(menu().isMenuVisible());
  EXPECT_TRUE(menu().menuFrame().isEmpty());
}

TEST_F(MenuControllerTest, TappingAnItemRunsItOnceAndHidesTheMenu) {
  showAt(QRectF(100, 200, 0, 0), MenuArrowDirection::Down, copyItem());
  auto* item = menu().menuView()->findChild<Button*>();
  ASSERT_NE(item, nullptr);
  uitest::tap(item);
  flush();
  EXPECT_EQ(copies, 1);
  EXPECT_FALSE(menu().isMenuVisible());
  menu().tapItem(0);  // gone: nothing more runs
  EXPECT_EQ(copies, 1);
}

TEST_F(MenuControllerTest, APressElsewhereHidesItWithoutRunningAnything) {
  showAt(QRectF(100, 200, 0, 0), MenuArrowDirection::Down, copyItem());
  // The press and release at (100, 400) land well below the menu's frame, which ends at y = 200,
  // so they hit only the target.
  uitest::press(target, QPoint(100, 400));
  uitest::release(target, QPoint(100, 400));
  flush();
  EXPECT_FALSE(menu().isMenuVisible());
  EXPECT_EQ(copies, 0);
}

TEST_F(MenuControllerTest, ShowingAgainReplacesTheShownMenu) {
  showAt(QRectF(100, 200, 0, 0), MenuArrowDirection::Down, copyItem());
  showAt(QRectF(100, 300, 0, 0), MenuArrowDirection::Down, copyItem());
  // Counting every Button in the window checks that two shows leave one item button, not the first
  // menu's button alongside the second's.
  EXPECT_EQ(window->findChildren<Button*>(QString(), Qt::FindChildrenRecursively).size(), 1);
  // The frame follows the second target rect, ending at y = 300.
  EXPECT_EQ(menu().menuFrame().bottom(), 300);
}

}  // namespace
}  // namespace ui
