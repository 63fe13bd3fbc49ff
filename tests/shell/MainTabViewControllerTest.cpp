#include "shell/MainTabViewController.h"

#include <gtest/gtest.h>


#include "core/NotificationNames.h"
#include "shell/UnreadCounts.h"
#include "shell/ShellFixture.h"

using namespace shelltest;
namespace names = core::notifications;

namespace {

class MainTab : public ::testing::Test {
 protected:
  std::unique_ptr<shell::MainTabViewController> make() {
    auto main = std::make_unique<shell::MainTabViewController>(services(center, store, log));
    main->resize(320, 568);
    return main;
  }
  QString badge(shell::MainTabViewController& main) {
    auto* item = main.qzTabBar()->itemAtRow(0);
    return item->newsDotShown() ? item->redLabel()->text() : QString();
  }

  platform::NotificationCenter center;
  Store store;
  std::vector<std::string> log;
};

TEST(UnreadCounts, SumsMessagesAndCountsAnnouncements) {
  Store store;
  store.addConversation("a", 3);
  store.addConversation("b", 0);
  store.addConversation("c", 4);
  EXPECT_EQ(shell::unreadMessageCount(store.conversations), 7);
  store.addAnnouncement(false, true);   // +1
  store.addAnnouncement(true, true);    // 0
  store.addAnnouncement(false, false);  // +1 -1
  store.addAnnouncement(true, false);   // -1
  EXPECT_EQ(shell::unreadAnnouncementCount(store.announcements), 0);
  EXPECT_EQ(shell::badgeText(12), "12");
  EXPECT_EQ(shell::badgeText(-3), "0");
}

TEST_F(MainTab, StartShowsTheSumOfMessagesAndAnnouncements) {
  store.addConversation("a", 2);
  store.addConversation("b", 3);
  store.addAnnouncement(false, true);
  auto main = make();
  EXPECT_EQ(badge(*main), "6");
}

TEST_F(MainTab, AnnouncementsAloneStayHiddenAtStartThenShowOnEveryTrigger) {
  store.addAnnouncement(false, true);
  store.addAnnouncement(false, true);
  for (const char* trigger : {"message", names::kUNREADMESSAGE, names::kRefreshAnnoucementListCtrl,
                              names::kGetAllUnreadMessageCount}) {
    auto main = make();
    main->show();
    EXPECT_EQ(badge(*main), "") << trigger;
    if (std::string(trigger) == "message")
      EXPECT_TRUE(main->receiveMessage(data::Message{}));
    else if (std::string(trigger) == names::kUNREADMESSAGE)
      center.post(trigger, std::string("0"));
    else
      center.post(trigger);
    EXPECT_EQ(badge(*main), "2") << trigger;
  }
}

TEST_F(MainTab, UnreadNoticeOfZeroHidesTheCountEvenWithStoredUnread) {
  store.addConversation("a", 5);
  auto main = make();
  main->show();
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
  auto main = make();
  main->show();
  center.post(names::kRefreshAnnoucementListCtrl);
  EXPECT_EQ(badge(*main), "");
  center.post(names::kUNREADMESSAGE, std::string("1"));
  EXPECT_EQ(badge(*main), "");
  main->receiveMessage(data::Message{});
  EXPECT_EQ(badge(*main), "");
  EXPECT_FALSE(main->qzTabBar()->itemAtRow(0)->redLabel()->text().startsWith('-'));
}

TEST_F(MainTab, ObservesOnlyWhileShown) {
  store.addConversation("a", 1);
  auto main = make();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
  main->show();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 1u);
  EXPECT_EQ(center.observerCount(names::kRefreshAnnoucementListCtrl), 1u);
  EXPECT_EQ(center.observerCount(names::kGetAllUnreadMessageCount), 1u);
  main->hide();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
  main->show();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 1u);
  main.reset();
  EXPECT_EQ(center.observerCount(names::kUNREADMESSAGE), 0u);
}

TEST_F(MainTab, ItemFramesOnA320PointBar) {
  auto main = make();
  main->show();
  const int widths[] = {81, 80, 80, 81};
  const int xs[] = {-1, 80, 160, 240};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(main->tabBarInRows(row).x(), xs[row]) << row;
    EXPECT_EQ(main->tabBarInRows(row).width(), widths[row]) << row;
    EXPECT_EQ(main->qzTabBar()->itemAtRow(row)->geometry(), main->tabBarInRows(row)) << row;
  }
}

TEST_F(MainTab, TappingTabsSwitchesAndRunsTheLifeCycleInOrder) {
  auto main = make();
  main->show();
  log.clear();
  auto* bar = main->qzTabBar();
  bar->itemAtRow(2)->mFgButton()->click();
  EXPECT_EQ(main->selectedIndex(), 2);
  EXPECT_TRUE(bar->itemAtRow(2)->isHighlighted());
  EXPECT_FALSE(bar->itemAtRow(0)->isHighlighted());
  EXPECT_EQ(log, (std::vector<std::string>{"disappear ChatHistoryViewController", "appear DocumentsViewController"}));
  log.clear();
  bar->itemAtRow(2)->mFgButton()->click();
  EXPECT_EQ(main->selectedIndex(), 2);
  EXPECT_TRUE(log.empty());
  main->setSelectedIndex(3);
  EXPECT_TRUE(bar->itemAtRow(3)->isHighlighted());
  EXPECT_FALSE(bar->itemAtRow(2)->isHighlighted());
  EXPECT_EQ(main->viewControllerAt(3)->title(), "PersonCenterViewController");
}

TEST_F(MainTab, ContactsTabSwitchesAndKeepsItsStacks) {
  auto main = make();
  main->show();
  auto* first = main->viewControllerAt(1);
  main->replaceContactsViewControllerByClassName(shell::screen_names::kEnterpriseContacts);
  EXPECT_EQ(main->viewControllerAt(1), first);
  first->pushViewController(new QWidget);
  main->replaceContactsViewControllerByClassName(shell::screen_names::kGroupContacts);
  auto* group = main->viewControllerAt(1);
  EXPECT_NE(group, first);
  EXPECT_EQ(group->rootViewController()->windowTitle(), "GroupContactsViewController");
  EXPECT_EQ(main->selectedIndex(), 0);
  main->replaceContactsViewControllerByClassName(shell::screen_names::kEnterpriseContacts);
  EXPECT_EQ(main->viewControllerAt(1), first);
  EXPECT_EQ(first->count(), 2);
  main->replaceContactsViewControllerByClassName(shell::screen_names::kGroupContacts);
  EXPECT_EQ(main->viewControllerAt(1), group);
}

}  // namespace
