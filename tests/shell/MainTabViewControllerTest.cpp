#include "shell/MainTabViewController.h"

#include <gtest/gtest.h>

#include <QPointer>

#include "core/NotificationNames.h"
#include "data/UnreadRecount.h"
#include "shell/QZTabBarItem.h"
#include "shell/ShellFixture.h"
#include "ui/Button.h"
#include "ui/CustomBarViews.h"
#include "ui/Label.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/TabBar.h"

using namespace shelltest;
namespace names = core::notifications;

namespace {

// The main screen as the window's root, on the kit's window.
class MainTab : public uitest::UiTest {
 protected:
  shell::MainTabViewController* make() {
    auto* main = new shell::MainTabViewController(services(center, store, log));
    window->setRootViewController(main);
    flush();
    return main;
  }
  void drop() {
    window->setRootViewController(nullptr);
    flush();
  }
  QString badge(shell::MainTabViewController& main) {
    auto* item = main.qzTabBar()->itemAtRow(0);
    return item->newsDotShown() ? item->redLabel()->text() : QString();
  }
  std::string rootName(shell::MainTabViewController& main, int tab) {
    return main.navigationControllerAt(tab)->viewControllers().front()->objectName().toStdString();
  }
  std::string joined() const {
    std::string s;
    for (const auto& c : log) s += (s.empty() ? "" : " ") + c;
    return s;
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
};

TEST(UnreadRule, MessagesPlusAnnouncementsNeverBelowZeroAndWide) {
  Store store;
  store.addConversation("a", 3);
  store.addConversation("b", 0);
  store.addConversation("c", 4);
  EXPECT_EQ(data::UnreadRecount::unreadMessageCount(store.conversations), 7);
  // Every unread announcement counts once, with or without a subject; read ones count nothing.
  store.addAnnouncement(false, true);   // +1
  store.addAnnouncement(true, true);    // 0
  store.addAnnouncement(false, false);  // +1
  store.addAnnouncement(true, false);   // 0
  EXPECT_EQ(data::UnreadRecount::unreadOfAnnouncement(store.announcements), 2);
  EXPECT_EQ(data::UnreadRecount::total(store.conversations, store.announcements), 9);
  struct Case {
    std::int64_t messages, announcements;
    std::int32_t total;
  };
  for (const Case& c : {Case{2, 3, 5}, Case{0, -2, 0}, Case{1, -3, 0}, Case{0, 0, 0},
                        Case{INT32_MAX, 5, INT32_MAX}}) {
    EXPECT_EQ(data::UnreadRecount::total(c.messages, c.announcements), c.total) << c.messages << " " << c.announcements;
  }
  // Many large counts add up without overflowing.
  Store big;
  big.addConversation("x", INT32_MAX);
  big.addConversation("y", INT32_MAX);
  EXPECT_EQ(data::UnreadRecount::unreadMessageCount(big.conversations), INT32_MAX);
}

TEST_F(MainTab, TabsAreNavigationControllersWithTheBarColourAndTheirRoots) {
  auto* main = make();
  ASSERT_EQ(main->viewControllers().size(), 4u);
  const char* roots[] = {"ChatHistoryViewController", "EnterpriseContactsViewController", "DocumentsViewController",
                         "PersonCenterViewController"};
  for (int tab = 0; tab < 4; ++tab) {
    ui::NavigationController* nav = main->navigationControllerAt(tab);
    ASSERT_NE(nav, nullptr) << tab;
    EXPECT_EQ(rootName(*main, tab), roots[tab]);
    EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(33, 38, 43));
    EXPECT_EQ(nav->tabBarController(), main);
  }
  EXPECT_EQ(main->selectedIndex(), 0);
  EXPECT_TRUE(main->navigationControllerAt(0)->isVisible());
  // The own bar lies over the kit's bar, each item named for people who cannot see its picture.
  EXPECT_EQ(ui::superview(main->qzTabBar()), main->tabBar());
  EXPECT_EQ(main->qzTabBar()->geometry(), main->tabBar()->rect());
  EXPECT_EQ(main->qzTabBar()->itemAtRow(0)->mFgButton()->accessibleName(), "Messages");
  EXPECT_EQ(main->qzTabBar()->itemAtRow(3)->mFgButton()->accessibleName(), "Settings");
}

TEST_F(MainTab, StartShowsTheSumOfMessagesAndAnnouncements) {
  store.addConversation("a", 2);
  store.addConversation("b", 3);
  store.addAnnouncement(false, true);
  auto* main = make();
  EXPECT_EQ(badge(*main), "6");
  // Centred at the picture's width - 27, 8.
  auto* item = main->qzTabBar()->itemAtRow(0);
  EXPECT_NEAR(item->redLabel()->geometry().x() + 7.5, item->mImageView()->width() - 27, 1);
  EXPECT_NEAR(item->redLabel()->geometry().y() + 7.5, 8, 1);
}

TEST_F(MainTab, AnnouncementsAloneStayHiddenAtStartThenShowOnEveryTrigger) {
  store.addAnnouncement(false, true);
  store.addAnnouncement(false, true);
  for (const char* trigger : {"message", names::kUNREADMESSAGE, names::kRefreshAnnoucementListCtrl,
                              names::kGetAllUnreadMessageCount}) {
    auto* main = make();
    EXPECT_EQ(badge(*main), "") << trigger;
    if (std::string(trigger) == "message") {
      EXPECT_TRUE(main->receiveMessage(data::Message{}));
    }
    else if (std::string(trigger) == names::kUNREADMESSAGE)
      center.post(trigger, std::string("0"));
    else
      center.post(trigger);
    EXPECT_EQ(badge(*main), "2") << trigger;
    drop();
  }
}

TEST_F(MainTab, UnreadNoticeOfZeroHidesTheCountEvenWithStoredUnread) {
  store.addConversation("a", 5);
  auto* main = make();
  EXPECT_EQ(badge(*main), "5");
  center.post(names::kUNREADMESSAGE, std::string("0"));
  EXPECT_EQ(badge(*main), "");
  center.post(names::kUNREADMESSAGE, std::string("5"));
  EXPECT_EQ(badge(*main), "5");
  store.conversations.front()->unreadMsgCount = 9;
  center.post(names::kGetAllUnreadMessageCount);
  EXPECT_EQ(badge(*main), "9");
}

TEST_F(MainTab, NeverShowsANegativeCount) {
  store.addAnnouncement(true, false);
  store.addAnnouncement(true, false);
  auto* main = make();
  center.post(names::kRefreshAnnoucementListCtrl);
  EXPECT_EQ(badge(*main), "");
  center.post(names::kUNREADMESSAGE, std::string("1"));
  EXPECT_EQ(badge(*main), "");
  main->receiveMessage(data::Message{});
  EXPECT_EQ(badge(*main), "");
  EXPECT_FALSE(main->qzTabBar()->itemAtRow(0)->redLabel()->text().startsWith('-'));
}

TEST_F(MainTab, ObservesOnlyWhileOnScreenAsTheContainersSay) {
  store.addConversation("a", 1);
  auto* main = new shell::MainTabViewController(services(center, store, log));
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
  window->setRootViewController(main);
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 1u);
  EXPECT_EQ(center.observerCount(names::kRefreshAnnoucementListCtrl), 1u);
  EXPECT_EQ(center.observerCount(names::kGetAllUnreadMessageCount), 1u);
  // Qt hiding the widgets is not a disappearance.
  main->hide();
  main->show();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 1u);
  // A full-screen screen presented over it is.
  auto* modal = new shell::RootScreen("Modal");
  main->presentViewController(modal, false);
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
  modal->dismissViewController(false);
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 1u);
  drop();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
}

TEST_F(MainTab, ItemFramesOnA320PointBar) {
  auto* main = make();
  const int widths[] = {81, 80, 80, 81};
  const int xs[] = {-1, 80, 160, 240};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(main->tabBarInRows(row).x(), xs[row]) << row;
    EXPECT_EQ(main->tabBarInRows(row).width(), widths[row]) << row;
    EXPECT_EQ(main->qzTabBar()->itemAtRow(row)->geometry(), main->tabBarInRows(row)) << row;
  }
}

TEST_F(MainTab, TappingTabsSwitchesAndRunsTheLifeCycleInOrder) {
  auto* main = make();
  log.clear();
  auto* bar = main->qzTabBar();
  uitest::tap(bar->itemAtRow(2)->mFgButton());
  EXPECT_EQ(main->selectedIndex(), 2);
  EXPECT_EQ(bar->itemAtRow(2)->mImageView()->image(), bar->itemAtRow(2)->highlightImage());
  EXPECT_EQ(bar->itemAtRow(0)->mImageView()->image(), bar->itemAtRow(0)->normalImage());
  EXPECT_EQ(joined(),
            "ChatHistoryViewController.willDisappear DocumentsViewController.willAppear "
            "ChatHistoryViewController.didDisappear DocumentsViewController.didAppear");
  log.clear();
  uitest::tap(bar->itemAtRow(2)->mFgButton());
  EXPECT_EQ(main->selectedIndex(), 2);
  EXPECT_TRUE(log.empty());
  // Selecting in code moves the own bar too.
  main->setSelectedIndex(3);
  EXPECT_EQ(bar->selectedItem(), bar->itemAtRow(3));
  EXPECT_EQ(bar->itemAtRow(2)->mImageView()->image(), bar->itemAtRow(2)->normalImage());
}

TEST_F(MainTab, PushIntoATabRunsTheLifeCycleShowsTheBarAndGoesBack) {
  auto* main = make();
  main->setSelectedIndex(1);
  ui::NavigationController* contacts = main->navigationControllerAt(1);
  log.clear();
  auto* details = new RecordingScreen("Details", log);
  details->setTitle("Details");
  QPointer<RecordingScreen> guard(details);
  contacts->viewControllers().front()->navigationController()->pushViewController(details, false);
  EXPECT_EQ(joined(),
            "EnterpriseContactsViewController.willDisappear Details.willAppear "
            "EnterpriseContactsViewController.didDisappear Details.didAppear");
  EXPECT_EQ(details->navigationController(), contacts);
  EXPECT_EQ(details->tabBarController(), main);
  ui::NavigationBar* bar = contacts->navigationBar();
  EXPECT_TRUE(bar->backButton()->isVisible());
  EXPECT_EQ(bar->backButton()->accessibleName(), "Back");
  ASSERT_NE(details->navigationItem()->titleView(), nullptr);
  EXPECT_EQ(details->navigationItem()->titleView()->geometry(), QRect(60, bar->itemArea().y(), 200, 44));
  log.clear();
  uitest::tap(bar->backButton());
  EXPECT_EQ(contacts->topViewController(), contacts->viewControllers().front());
  flush();
  EXPECT_FALSE(guard);
  EXPECT_EQ(joined(),
            "Details.willDisappear EnterpriseContactsViewController.willAppear Details.didDisappear "
            "EnterpriseContactsViewController.didAppear Details.dealloc");
}

}  // namespace
