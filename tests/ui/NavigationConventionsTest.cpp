/*
 * Tests the navigation conventions. A screen's title becomes a title view holding a white, bold,
 * 16-pixel, centred label. Left and right bar buttons built by helper functions get fixed frames,
 * colours and insets. Setting or clearing a screen's bar item puts its custom view on or takes it
 * off a navigation controller's bar. baseTopY gives the content's top from the system version, the
 * bar's translucency and hidden status or navigation bars. The fixture restores the system version
 * after each test because one test lowers it.
 */
#include "UiTestSupport.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/Coordinate.h"
#include "ui/CustomBarViews.h"
#include "ui/Device.h"
#include "ui/Label.h"
#include "ui/NavBarItem.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"

namespace {

class NavigationConventionsTest : public uitest::UiTest {
 protected:
  void TearDown() override {
    // BaseTopYByVersionAndBar sets the version to 6.1 through a static setter, so it is put back
    // to 7.0 before the next test runs.
    ui::Device::setSystemVersion(7.0);
    UiTest::TearDown();
  }
};

TEST_F(NavigationConventionsTest, EveryTitleIsTheClientsOwnTitleView) {
  ui::Screen screen;
  screen.navigationItem()->setTitle("Contacts");
  QWidget* view = screen.navigationItem()->titleView();
  ASSERT_NE(view, nullptr);
  // Without a navigation controller the title view sits at x = 60, 200 wide and 44 high, leaving
  // 60 points either side of a 320-wide bar.
  EXPECT_EQ(view->geometry(), QRect(60, 0, 200, 44));
  auto* label = view->findChild<ui::Label*>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->geometry(), QRect(0, 0, 200, 44));
  EXPECT_EQ(label->text(), "Contacts");
  EXPECT_EQ(label->textColor(), QColor(Qt::white));
  EXPECT_TRUE(label->font().bold());
  EXPECT_EQ(label->font().pixelSize(), 16);
  EXPECT_EQ(label->textAlignment(), Qt::AlignHCenter);
  EXPECT_TRUE(screen.navigationItem()->title().isEmpty()) << "the item's own title stays unset";
  // A QPointer becomes null when the object it tracks is destroyed, which is how the test sees
  // that the old title view was deleted rather than reused.
  QPointer<QWidget> old(view);
  screen.setTitle("Groups");
  EXPECT_TRUE(old.isNull()) << "each title builds a new view";
}

TEST_F(NavigationConventionsTest, TitleViewSitsInTheMiddleOfTheBar) {
  auto* screen = new ui::Screen;
  screen->setTitle("Messages");
  window->setRootViewController(new ui::NavigationController(screen));
  // Inside a navigation controller the same title view moves down to y = 20, under the status bar.
  EXPECT_EQ(screen->navigationItem()->titleView()->geometry(), QRect(60, 20, 200, 44));
}

TEST_F(NavigationConventionsTest, LeftItemShowsTheImageOrTheTitle) {
  int taps = 0;
  std::unique_ptr<ui::BarButtonItem> both(
      ui::leftBarButtonWithTitleImageName("Back", "new_nav_back", [&] { ++taps; }));
  ui::Button* button = both->customButton();
  ASSERT_NE(button, nullptr);
  // Left buttons are 60 by 44, the width of the margin left beside the title view.
  EXPECT_EQ(button->geometry(), QRect(0, 0, 60, 44));
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal).name(), "new_nav_back");
  EXPECT_EQ(button->imageForState(ui::ControlStateHighlighted).name(), "new_nav_back");
  EXPECT_TRUE(button->titleForState(ui::ControlStateNormal).isEmpty()) << "the image wins";

  std::unique_ptr<ui::BarButtonItem> neither(ui::leftBarButtonWithTitleImageName("", "", [&] { ++taps; }));
  window->addSubview(neither->customView());
  uitest::tap(neither->customView());
  EXPECT_EQ(taps, 1) << "an empty button still acts";

  std::unique_ptr<ui::BarButtonItem> titled(ui::leftBarButtonWithTitleImageName("Cancel", "", {}));
  EXPECT_EQ(titled->customButton()->titleColorForState(ui::ControlStateNormal), QColor(Qt::white));
  EXPECT_EQ(titled->customButton()->titleLabel()->font().pixelSize(), 15);
  EXPECT_TRUE(titled->customButton()->titleLabel()->adjustsFontSizeToFitWidth());
  EXPECT_EQ(titled->customButton()->titleLabel()->minimumFontSize(), 11);
  // EdgeInsets run top, left, bottom, right, so the left button's title is inset one point on the
  // right. The right button below is inset one point on the left.
  EXPECT_EQ(titled->customButton()->titleEdgeInsets(), (ui::EdgeInsets{0, 0, 0, 1}));
}

TEST_F(NavigationConventionsTest, RightItemTitleIsBlueAndBold) {
  std::unique_ptr<ui::BarButtonItem> item(ui::rightBarButtonWithTitleImageName("Save", "", {}));
  ui::Button* button = item->customButton();
  EXPECT_EQ(button->titleColorForState(ui::ControlStateNormal), QColor(31, 134, 224));
  EXPECT_EQ(button->titleColorForState(ui::ControlStateHighlighted), QColor(31, 134, 224));
  // Only the disabled colour's alpha is checked: 0.6, within 0.01.
  EXPECT_NEAR(button->titleColorForState(ui::ControlStateDisabled).alphaF(), 0.6, 0.01);
  EXPECT_TRUE(button->titleLabel()->font().bold());
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, 1, 0, 0}));
  EXPECT_FALSE(button->hasBackgroundImageFor(ui::ControlStateNormal));
  // setCustomTitle changes the button's titles for the highlighted state as well as the normal
  // one.
  ui::setCustomTitle(item.get(), "Done");
  EXPECT_EQ(ui::customTitle(item.get()), "Done");
  EXPECT_EQ(button->titleForState(ui::ControlStateHighlighted), "Done");
}

TEST_F(NavigationConventionsTest, CustomItemOfAScreenWithoutANavigationControllerIsOnlyStored) {
  ui::Screen screen;
  auto* item = ui::rightBarButtonWithTitleImageName("Edit", "", {});
  ui::setRightNavBarItem(&screen, item);
  EXPECT_EQ(ui::rightNavBarItem(&screen), item);
  // With no navigation controller there is no bar to hold the custom view, so it has no superview.
  // The item is parented to the screen instead.
  EXPECT_EQ(ui::superview(item->customView()), nullptr);
  EXPECT_EQ(item->parent(), &screen);
}

TEST_F(NavigationConventionsTest, ClearingTheLeftItemTakesItsViewOffTheBar) {
  auto* screen = new ui::Screen;
  auto* nav = new ui::NavigationController(screen);
  window->setRootViewController(nav);
  auto* item = ui::leftBarButtonWithTitleImageName("", "new_nav_menu", {});
  QPointer<QWidget> view(item->customView());
  ui::setLeftNavBarItem(screen, item);
  EXPECT_EQ(ui::superview(view), nav->navigationBar());
  // On the bar, the left view sits at (0, 20), below the 20-point status bar.
  EXPECT_EQ(view->geometry(), QRect(0, 20, 60, 44));
  ui::setLeftNavBarItem(screen, nullptr);
  EXPECT_EQ(ui::leftNavBarItem(screen), nullptr);
  // The view is checked only after flush(), so its deletion may take place in the event loop
  // rather than inside setLeftNavBarItem.
  flush();
  EXPECT_TRUE(view.isNull());
}

TEST_F(NavigationConventionsTest, BaseTopYByVersionAndBar) {
  auto* screen = new ui::Screen;
  auto* nav = new ui::NavigationController(screen);
  window->setRootViewController(nav);
  // A translucent bar gives 64, the 20-point status bar plus the 44-point bar. Hiding the status
  // bar leaves 44 and hiding the navigation bar leaves 20.
  EXPECT_EQ(ui::baseTopY(screen), 0) << "an opaque bar";
  nav->navigationBar()->setTranslucent(true);
  EXPECT_EQ(ui::baseTopY(screen), 64);
  EXPECT_EQ(ui::baseTopYWithStatusBarHideNavigatonBarHide(screen, true, false), 44);
  EXPECT_EQ(ui::baseTopYWithStatusBarHideNavigatonBarHide(screen, false, true), 20);
  ui::Screen alone;
  // A screen without a navigation controller still gives 20 for the status bar, and 0 with both
  // bars hidden.
  EXPECT_EQ(ui::baseTopYWithStatusBarHideNavigatonBarHide(&alone, false, true), 20);
  EXPECT_EQ(ui::baseTopYWithStatusBarHideNavigatonBarHide(&alone, true, true), 0);
  ui::Device::setSystemVersion(6.1);
  // Before version 7 the offset is 0 even for the translucent bar.
  EXPECT_EQ(ui::baseTopY(screen), 0);
}

}  // namespace
