/*
 * Tests the shell's navigation controllers on a test window. QZNavigationViewController gives
 * pushed screens a zero-size left item and keeps a screen's custom bar views on the bar only while
 * that screen is on top. The QZNavigationBar factories pick an image or a sized title button from
 * the title. BreadCrumbsNavigationController keeps a trail of names and keys (mItems, mItemKeys)
 * drawn as a crumb bar on the top screen, and the trail follows the stack: popping a folder screen
 * drops its crumb, tapping a crumb pops to its screen, and an empty trail takes the bar away. The
 * EnterpriseContactsViewController declared here is the screen these tests treat as a folder; the
 * moc include at the end is needed for its Q_OBJECT.
 */
#include "shell/BreadCrumbsNavigationController.h"

#include <QPointer>

#include "shell/QZNavigationBar.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/ColorWithHexString.h"
#include "ui/CustomBarViews.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationItem.h"
#include "ui/ScrollView.h"
#include "ui/UiTestSupport.h"

// A folder screen of the organisation tree, as the crumbs know it by name.
class EnterpriseContactsViewController : public ui::Screen {
  Q_OBJECT
};

namespace {

// The root screen is itself a folder screen, and the other depth minus 1 are pushed without
// animation.
class NavigationTest : public uitest::UiTest {
 protected:
  // A controller on the window with `depth` folder screens (the root first).
  shell::BreadCrumbsNavigationController* folders(int depth) {
    auto* nav = new shell::BreadCrumbsNavigationController(new EnterpriseContactsViewController);
    window->setRootViewController(nav);
    flush();
    for (int i = 1; i < depth; ++i) nav->pushViewController(new EnterpriseContactsViewController, false);
    return nav;
  }

  // Starts at 1 because crumb button 0 is the home button and has no folder name.
  static QStringList crumbTitles(shell::BreadCrumbsNavigation* bar) {
    QStringList titles;
    for (int i = 1; i < bar->items().size(); ++i) titles << bar->crumbButton(i)->titleForState(ui::ControlStateNormal);
    return titles;
  }
};

TEST_F(NavigationTest, PushedScreensGetAnEmptyLeftItemInsteadOfTheBackButton) {
  auto* root = new ui::Screen;
  auto* nav = new shell::QZNavigationViewController(root);
  window->setRootViewController(nav);
  flush();
  EXPECT_EQ(nav->navigationBar()->backgroundImage().name(), "new_nav_top7");
  EXPECT_FALSE(nav->animationing());

  auto* second = new ui::Screen;
  nav->pushViewController(second, false);
  ui::BarButtonItem* left = second->navigationItem()->leftBarButtonItem();
  ASSERT_NE(left, nullptr);
  ASSERT_NE(left->customView(), nullptr);
  // A custom view of size zero takes the back button's place, so the bar's own back button stays
  // hidden.
  EXPECT_EQ(left->customView()->size(), QSize(0, 0));
  EXPECT_FALSE(nav->navigationBar()->backButton()->isVisible());
}

TEST_F(NavigationTest, CustomBarViewsFollowTheVisibleScreen) {
  auto* root = new ui::Screen;
  auto* nav = new shell::QZNavigationViewController(root);
  window->setRootViewController(nav);
  flush();
  int backs = 0;
  ui::setRightNavBarItem(root, shell::QZNavigationBar::navBtnWithTitle("Add", [] {}));
  // Held by QPointer so that if the view is deleted the pointer reads null; the test checks only
  // where it hangs, on the bar or nowhere.
  QPointer<QWidget> rootRight = ui::rightNavBarItem(root)->customView();
  EXPECT_EQ(ui::superview(rootRight), nav->navigationBar());

  auto* second = new ui::Screen;
  nav->pushViewController(second, false);
  // The back item counts its taps and then calls _backBtnPressed, so one tap must pop exactly once
  // and give the bar back to the root's views.
  ui::setLeftNavBarItem(second, shell::QZNavigationBar::navBackBtnWithTarget([&] {
                          ++backs;
                          nav->_backBtnPressed();
                        }));
  QWidget* secondLeft = ui::leftNavBarItem(second)->customView();
  EXPECT_EQ(ui::superview(rootRight), nullptr) << "the covered screen's views leave the bar";
  EXPECT_EQ(ui::superview(secondLeft), nav->navigationBar());

  uitest::tap(secondLeft);
  flush();
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(nav->topViewController(), root);
  EXPECT_EQ(ui::superview(rootRight), nav->navigationBar()) << "and come back when it is on top again";

  // Hiding and showing the root's buttons by hand takes its view off the bar and puts it back.
  nav->hideNavBarButtonsForViewController(root, false);
  EXPECT_EQ(ui::superview(rootRight), nullptr);
  nav->showNavBarButtonsForViewController(root, true);
  EXPECT_EQ(ui::superview(rootRight), nav->navigationBar());
  // A null view must be accepted without effect.
  nav->showViewInNavBar(nullptr, true);  // nothing to show
}

TEST_F(NavigationTest, BarButtonFactoryFollowsTheTitleOrTheImage) {
  int taps = 0;
  // This known title becomes an image button with no text, 40 by 31, whose pressed image is the
  // normal name with "_pressed".
  std::unique_ptr<ui::BarButtonItem> edit(shell::QZNavigationBar::navBtnWithTitle("编辑", [&] { ++taps; }));
  ui::Button* b = edit->customButton();
  EXPECT_EQ(b->frame(), QRect(0, 0, 40, 31));
  EXPECT_TRUE(b->titleForState(ui::ControlStateNormal).isEmpty());
  EXPECT_EQ(b->imageForState(ui::ControlStateNormal).name(), "nav_edit");
  EXPECT_EQ(b->imageForState(ui::ControlStateHighlighted).name(), "nav_edit_pressed");
  b->sendActionsForControlEvents(ui::TouchUpInside);
  EXPECT_EQ(taps, 1);

  std::unique_ptr<ui::BarButtonItem> clear(shell::QZNavigationBar::navBtnWithTitle("清空", {}));
  EXPECT_EQ(clear->customButton()->imageForState(ui::ControlStateNormal).name(), "nav_clear");

  // Other titles get text width plus 28 and a height of 31; a back button is 29 high with its
  // title inset 6 from the left.
  std::unique_ptr<ui::BarButtonItem> titled(shell::QZNavigationBar::navBtnWithTitle("Done", {}));
  const int textWidth = QFontMetrics(titled->customButton()->titleLabel()->font()).horizontalAdvance("Done");
  EXPECT_EQ(titled->customButton()->frame(), QRect(0, 0, textWidth + 28, 31));
  EXPECT_EQ(titled->customButton()->backgroundImageForState(ui::ControlStateHighlighted).name(),
            "nav_button_pressed");

  std::unique_ptr<ui::BarButtonItem> back(shell::QZNavigationBar::navBackBtnWithTitle("Back", {}));
  const int backWidth = QFontMetrics(back->customButton()->titleLabel()->font()).horizontalAdvance("Back");
  EXPECT_EQ(back->customButton()->frame(), QRect(0, 0, backWidth + 28, 29));
  EXPECT_EQ(back->customButton()->titleEdgeInsets().left, 6);

  // An image that cannot be found gives a button of width 0.
  std::unique_ptr<ui::BarButtonItem> none(shell::QZNavigationBar::navBtnWithImageName("no_such_image.png", {}));
  EXPECT_EQ(none->customButton()->frame(), QRect(0, 0, 0, 31));
  std::unique_ptr<ui::Button> blue(shell::QZNavigationBar::navLightBlueBtnTitle(""));
  EXPECT_EQ(blue->frame(), QRect(0, 7, 0, 31));
  // "_pressed" goes before ".png"; a name with no ".png" ending, such as "png", gets
  // "_pressed.png" appended.
  EXPECT_EQ(shell::QZNavigationBar::pressedImageName("new_nav_back.png"), "new_nav_back_pressed.png");
  EXPECT_EQ(shell::QZNavigationBar::pressedImageName("png"), "png_pressed.png");
}

TEST_F(NavigationTest, TheSameFolderTwiceInARowIsOneCrumb) {
  auto* nav = folders(1);
  // The same name with the same key twice in a row is kept once, and a missing name is stored as
  // an empty string.
  nav->addBreadCrumbsDirName(QString("Company"), "1_4");
  nav->addBreadCrumbsDirName(QString("Company"), "1_4");
  nav->addBreadCrumbsDirName(std::nullopt, "7_2");
  EXPECT_EQ(nav->totalBreadCrumbsCount(), 2);
  EXPECT_EQ(nav->mItems(), (QStringList{"Company", ""}));
  EXPECT_EQ(nav->mItemKeys(), (QStringList{"1_4", "7_2"}));

  // breadStartWithName puts a crumb in front, its name used as its key too.
  nav->breadStartWithName("Home");
  EXPECT_EQ(nav->mItems(), (QStringList{"Home", "Company", ""}));
  EXPECT_EQ(nav->mItemKeys(), (QStringList{"Home", "1_4", "7_2"}));
}

TEST_F(NavigationTest, TheBarShowsTheTrailOnTheTopScreen) {
  auto* nav = folders(1);
  // No bar exists until the first crumb is added; it is then a child of the top screen.
  EXPECT_EQ(nav->breadCrumbsBar(), nullptr);
  nav->addBreadCrumbsDirName(QString("Company"), "1");
  shell::BreadCrumbsNavigation* bar = nav->breadCrumbsBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(ui::superview(bar), nav->topViewController());
  EXPECT_EQ(bar->tag(), 201210);
  EXPECT_EQ(bar->frame(), QRect(0, 0, 320, 38));
  ASSERT_NE(bar->crumbButton(0), nullptr);
  EXPECT_EQ(bar->crumbButton(0)->frame(), QRect(6, 0, 17, 38));
  EXPECT_EQ(bar->crumbButton(1), nullptr) << "the first name is the home button";
  EXPECT_EQ(bar->scroll()->contentSize(), QSizeF(31, 38));
  EXPECT_EQ(bar->currentCrumbBackground(), nullptr);

  // Adding crumbs redraws the same bar: earlier names are grey, the last is dark and has a
  // background offset 15 in and 7 narrower.
  nav->addBreadCrumbsDirName(QString("Sales"), "2");
  nav->addBreadCrumbsDirName(QString("North"), "3");
  EXPECT_EQ(nav->breadCrumbsBar(), bar) << "redrawn in place";
  EXPECT_EQ(crumbTitles(bar), (QStringList{"Sales", "North"}));
  ui::Button* sales = bar->crumbButton(1);
  ui::Button* north = bar->crumbButton(2);
  EXPECT_EQ(sales->x(), 21);
  EXPECT_EQ(north->x(), 21 + sales->width() + 5);
  EXPECT_EQ(sales->titleColorForState(ui::ControlStateNormal), ui::colorWithHex("#9a9a9a", 1));
  EXPECT_EQ(north->titleColorForState(ui::ControlStateNormal), ui::colorWithHex("#3f3f3f", 1));
  ASSERT_NE(bar->currentCrumbBackground(), nullptr);
  EXPECT_EQ(bar->currentCrumbBackground()->frame(), QRect(north->x() + 15, 6, north->width() - 7, 26));
  // The content width is the last crumb's right edge plus 5 spacing and 10 margin; a short trail
  // is not scrolled.
  EXPECT_EQ(bar->scroll()->contentSize().width(), north->x() + north->width() + 5 + 10);
  EXPECT_EQ(bar->scroll()->contentOffset(), QPointF(0, 0));
}

// Each of crumbs 1 to 7 is 104 for the cut name plus 25, so 129 wide; the content is 21 + 7 × 134
// + 10 = 969, scrolled to 969 − 320 = 649 so the last crumbs fill the 320-wide bar.
TEST_F(NavigationTest, ALongTrailScrollsToItsLastCrumbs) {
  auto* nav = folders(1);
  for (int i = 0; i < 8; ++i) {
    nav->addBreadCrumbsDirName(QString("A folder with a rather long name %1").arg(i), QString::number(i));
  }
  shell::BreadCrumbsNavigation* bar = nav->breadCrumbsBar();
  ASSERT_NE(bar, nullptr);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(bar->crumbButton(i)->width(), 104 + 25) << "names are cut at 104";
  const double width = bar->scroll()->contentSize().width();
  EXPECT_EQ(width, 21 + 7 * (129 + 5) + 10);
  EXPECT_EQ(bar->scroll()->contentOffset(), QPointF(width - 320, 0));
}

TEST_F(NavigationTest, TappingACrumbPopsBackToItsScreen) {
  auto* nav = folders(5);
  const std::vector<ui::Screen*> screens = nav->viewControllers();
  for (int i = 0; i < 5; ++i) nav->addBreadCrumbsDirName(QString("F%1").arg(i), QString::number(i));

  shell::BreadCrumbsNavigation* bar = nav->breadCrumbsBar();
  ASSERT_NE(bar, nullptr);
  // Crumb 2 pops to screens[2], the trail is cut to three, and the bar moves onto that screen.
  uitest::tap(bar->crumbButton(2));
  flush();
  EXPECT_EQ(nav->mItems(), (QStringList{"F0", "F1", "F2"}));
  EXPECT_EQ(nav->mItemKeys(), (QStringList{"0", "1", "2"}));
  ASSERT_EQ(nav->viewControllers().size(), 3u);
  EXPECT_EQ(nav->topViewController(), screens[2]);
  ASSERT_NE(nav->breadCrumbsBar(), nullptr);
  EXPECT_EQ(nav->breadCrumbsBar()->parentWidget(), screens[2]);
  EXPECT_EQ(crumbTitles(nav->breadCrumbsBar()), (QStringList{"F1", "F2"}));

  // The home button goes back to the root.
  uitest::tap(nav->breadCrumbsBar()->crumbButton(0));
  flush();
  EXPECT_EQ(nav->mItems(), QStringList{"F0"});
  EXPECT_EQ(nav->topViewController(), screens[0]);
}

TEST_F(NavigationTest, ACrumbDeeperThanTheStackTrimsTheTrailWithoutPopping) {
  auto* nav = folders(2);
  for (int i = 0; i < 5; ++i) nav->addBreadCrumbsDirName(QString("F%1").arg(i), QString::number(i));
  // With two screens on the stack, selecting index 3 trims the trail to four names but pops
  // nothing; out-of-range indexes 9 and −1 change nothing.
  nav->selectItemWithTitle(3, "F3");
  EXPECT_EQ(nav->mItems(), (QStringList{"F0", "F1", "F2", "F3"}));
  EXPECT_EQ(nav->viewControllers().size(), 2u);
  nav->selectItemWithTitle(9, "none");
  nav->selectItemWithTitle(-1, "none");
  EXPECT_EQ(nav->totalBreadCrumbsCount(), 4);
}

TEST_F(NavigationTest, PoppingAFolderScreenDropsItsCrumb) {
  auto* nav = folders(3);
  for (int i = 0; i < 3; ++i) nav->addBreadCrumbsDirName(QString("F%1").arg(i), QString::number(i));
  // Popping a folder screen drops the last crumb.
  nav->popViewController(false);
  EXPECT_EQ(nav->mItems(), (QStringList{"F0", "F1"}));
  ASSERT_NE(nav->breadCrumbsBar(), nullptr);
  EXPECT_EQ(crumbTitles(nav->breadCrumbsBar()), QStringList{"F1"});

  // A screen that is not a folder leaves the trail alone.
  nav->pushViewController(new ui::Screen, false);
  EXPECT_EQ(nav->totalBreadCrumbsCount(), 2) << "a push never touches the crumbs";
  nav->popViewController(false);
  EXPECT_EQ(nav->totalBreadCrumbsCount(), 2);

  // The navigation bar's own back action pops through the same rule.
  nav->pushViewController(new EnterpriseContactsViewController, false);
  nav->addBreadCrumbsDirName(QString("F2"), "2");
  // The bar's back action and popToRootViewController drop crumbs by the same rule; to the root,
  // only the first name is left.
  nav->_backBtnPressed();
  EXPECT_EQ(nav->mItems(), (QStringList{"F0", "F1"}));

  nav->pushViewController(new EnterpriseContactsViewController, false);
  nav->addBreadCrumbsDirName(QString("F2"), "2");
  nav->popToRootViewController(false);
  EXPECT_EQ(nav->mItems(), QStringList{"F0"});
  EXPECT_EQ(nav->viewControllers().size(), 1u);

  // At the root nothing is popped and nothing dropped.
  nav->popViewController(false);
  EXPECT_EQ(nav->mItems(), QStringList{"F0"});
}

TEST_F(NavigationTest, AnEmptyTrailTakesTheBarAway) {
  auto* nav = folders(2);
  nav->addBreadCrumbsDirName(QString("F0"), "0");
  ASSERT_NE(nav->breadCrumbsBar(), nullptr);
  nav->popViewController(false);  // drops the only crumb
  EXPECT_EQ(nav->totalBreadCrumbsCount(), 0);
  // The bar is gone only after flush, so its removal is checked after pending events run.
  flush();
  EXPECT_EQ(nav->breadCrumbsBar(), nullptr);
}

}  // namespace

#include "BreadCrumbsNavigationTest.moc"
