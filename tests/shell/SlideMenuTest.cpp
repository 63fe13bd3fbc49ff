#include "shell/SlideMenuViewController.h"

#include <gtest/gtest.h>

#include <map>

#include "core/NotificationNames.h"
#include "data/ImageDecoder.h"
#include "data/QZUser.h"
#include "shell/ShellFixture.h"
#include "shell/QZTabBarItem.h"
#include "ui/Button.h"
#include "shell/SliderTableCell.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/SlidingContainer.h"
#include "ui/TableViewCell.h"
#include "ui/PanGestureRecognizer.h"

using namespace shelltest;

namespace {

// The window's sliding root with the main screen on top, as after login.
class SlideMenu : public uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    sliding = new ui::SlidingContainer;
    main = new shell::MainTabViewController(services(center, store, log, &probe));
    sliding->setTopViewController(main);
    window->setRootViewController(sliding);
    flush();
  }
  shell::SlideMenuViewController* menu() {
    return qobject_cast<shell::SlideMenuViewController*>(sliding->underLeftViewController());
  }
  std::string rootName(int tab) {
    return main->navigationControllerAt(tab)->viewControllers().front()->objectName().toStdString();
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
  MenuProbe probe;
  ui::SlidingContainer* sliding = nullptr;
  shell::MainTabViewController* main = nullptr;
};

TEST_F(SlideMenu, MainScreenInstallsTheMenuOnceWithItsRowsAndLooks) {
  ASSERT_NE(menu(), nullptr);
  auto* first = menu();
  // Covered and uncovered again: the menu stays the same one.
  auto* modal = new shell::RootScreen("Modal");
  main->presentViewController(modal, false);
  modal->dismissViewController(false);
  flush();
  EXPECT_EQ(menu(), first);
  EXPECT_EQ(sliding->anchorRightRevealAmount(), 160);
  EXPECT_EQ(menu()->rowCount(), 3);
  EXPECT_EQ(menu()->rowTitle(0), "Enterprise");
  EXPECT_EQ(menu()->rowTitle(1), "Group");
  EXPECT_EQ(menu()->rowTitle(2), "Personal");
  // The shadow the main screen casts over the menu.
  EXPECT_EQ(sliding->topViewShadowColor(), QColor(0x33, 0x33, 0x33));
  EXPECT_DOUBLE_EQ(sliding->topViewShadowOpacity(), 0.75);
  EXPECT_DOUBLE_EQ(sliding->topViewShadowRadius(), 7);

  sliding->anchorTopViewToRight(false);
  auto* cell = qobject_cast<shell::SliderTableCell*>(menu()->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->height(), 45);
  EXPECT_EQ(cell->hvTextLabel()->geometry(), ui::makeRect(60, 2.5, 135, 40));
  EXPECT_EQ(cell->hvTextLabel()->text(), "Group");
  ASSERT_NE(cell->accessoryView(), nullptr);
  EXPECT_EQ(menu()->tableView()->indexPathForSelectedRow(), (ui::IndexPath{0, 0}));
  ASSERT_NE(menu()->avatarView(), nullptr);
  EXPECT_EQ(menu()->avatarView()->geometry().size(), QSize(60, 60));
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
}

TEST_F(SlideMenu, OpensAndClosesWithTheMenusLifeCycle) {
  shell::SlideMenuViewController* m = menu();
  ASSERT_NE(m, nullptr);
  EXPECT_FALSE(sliding->isOpen());
  EXPECT_EQ(main->x(), 0);
  EXPECT_EQ(m->appearance(), ui::Screen::Appearance::Disappeared);
  EXPECT_EQ(probe.detailRequests, 0);
  sliding->anchorTopViewToRight(false);
  EXPECT_TRUE(sliding->isOpen());
  EXPECT_EQ(main->x(), 160);
  EXPECT_TRUE(m->isVisible());
  EXPECT_EQ(m->appearance(), ui::Screen::Appearance::Appeared);
  EXPECT_EQ(probe.detailRequests, 1);
  EXPECT_EQ(center.observerCount(core::notifications::kDownloadAvatarNotification), 1u);
  // The main screen stays on screen beside the menu.
  EXPECT_TRUE(main->isObserving());
  sliding->resetTopView(false);
  EXPECT_EQ(main->x(), 0);
  EXPECT_FALSE(m->isVisible());
  EXPECT_EQ(m->appearance(), ui::Screen::Appearance::Disappeared);
  EXPECT_EQ(center.observerCount(core::notifications::kDownloadAvatarNotification), 0u);
  sliding->anchorTopViewToRight(false);
  EXPECT_EQ(probe.detailRequests, 2);
}

TEST_F(SlideMenu, ATapOnTheUncoveredTopViewClosesTheMenu) {
  sliding->anchorTopViewToRight(false);
  ASSERT_TRUE(sliding->isOpen());
  // The top view takes no taps while the menu is open: the tab button under
  // the pointer is not pressed, the menu closes instead.
  QWidget* contactsTab = main->qzTabBar()->itemAtRow(1)->mFgButton();
  const QPoint inWindow = contactsTab->mapTo(window.get(), contactsTab->rect().center());
  uitest::tap(window.get(), inWindow);
  loop.runFor(platform::seconds(1));  // a single tap waits out the double-tap interval
  EXPECT_FALSE(sliding->isOpen());
  EXPECT_EQ(main->x(), 0);
  EXPECT_EQ(main->selectedIndex(), 0);
}

TEST_F(SlideMenu, DraggingOpensOnlyWhileAScreenHasAddedThePanGesture) {
  auto drag = [&](int fromX, int toX) {
    uitest::press(window.get(), QPoint(fromX, 300));
    for (int x = fromX; x != toX; x += (toX > fromX ? 10 : -10)) uitest::moveTo(window.get(), QPoint(x, 300));
    uitest::moveTo(window.get(), QPoint(toX, 300));
    uitest::release(window.get(), QPoint(toX, 300));
  };
  drag(20, 200);
  EXPECT_FALSE(sliding->isOpen()) << "no screen added the gesture";
  // As the personal contacts do while they show.
  sliding->addPanGestureToView();
  EXPECT_EQ(sliding->panGesture()->view(), sliding);
  drag(20, 200);
  EXPECT_TRUE(sliding->isOpen());
  EXPECT_EQ(main->x(), 160);
  EXPECT_EQ(menu()->appearance(), ui::Screen::Appearance::Appeared);
  drag(250, 100);
  EXPECT_FALSE(sliding->isOpen());
  EXPECT_EQ(main->x(), 0);
  sliding->removePanGestureFromView();
  drag(20, 200);
  EXPECT_FALSE(sliding->isOpen());
}

TEST_F(SlideMenu, RowsCloseTheMenuAndTheContactsTabStaysTheContactsScreen) {
  ui::NavigationController* enterprise = main->navigationControllerAt(1);
  for (int row : {1, 2, 0}) {
    sliding->anchorTopViewToRight(false);
    menu()->tableView()->tapRowAtIndexPath({0, row});
    EXPECT_FALSE(sliding->isOpen());
    EXPECT_EQ(rootName(1), "EnterpriseContactsViewController");
    EXPECT_EQ(main->navigationControllerAt(1), enterprise);
    EXPECT_EQ(main->selectedIndex(), 0);
  }
  sliding->anchorTopViewToRight(false);
  menu()->didSelectRow(7);
  EXPECT_FALSE(sliding->isOpen());
  EXPECT_EQ(main->navigationControllerAt(1), enterprise);
}

TEST_F(SlideMenu, AvatarNoticeReloadsTheFooterOnlyForANamedAccount) {
  sliding->anchorTopViewToRight(false);
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  probe.name = "Li Wang";
  const char* notice = core::notifications::kDownloadAvatarNotification;
  using Users = std::map<std::string, std::shared_ptr<data::QZUser>>;
  using Pictures = std::map<std::string, data::ImageRef>;
  center.post(notice, Users{});
  center.post(notice, Users{{"", nullptr}});
  center.post(notice, std::string("wangli"));
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  center.post(notice, Users{{"wangli", nullptr}});
  EXPECT_EQ(menu()->nameLabel()->text(), "Li Wang");
  probe.name = "Wang Li";
  center.post(notice, Pictures{{"wangli", nullptr}});
  EXPECT_EQ(menu()->nameLabel()->text(), "Wang Li");
  sliding->resetTopView(false);
  EXPECT_EQ(center.observerCount(notice), 0u);
}

}  // namespace
