#include <gtest/gtest.h>

#include <QDir>
#include <QPixmap>
#include <filesystem>

#include "core/NotificationNames.h"
#include "data/Announcement.h"
#include "data/Conversation.h"
#include "screens/catalog/ScreenCatalog.h"
#include "screens/chat/ChatHistoryViewController.h"
#include "shell/MainTabViewController.h"
#include "shell/ShellWindow.h"
#include "shell/SlideMenuViewController.h"
#include "shell/SlidingRootController.h"

// Pictures of the main screen as a person sees it: each tab and the open
// slide menu, written to screenshots/ under the working folder.
TEST(MainScreenShots, EachTabAndTheOpenSlideMenu) {
  platform::NotificationCenter center;
  data::RecordList<data::Conversation> conversations;
  for (auto [id, unread] : {std::pair{"Zhang Wei", 2}, {"Project team", 3}, {"Li Na", 0}}) {
    auto c = std::make_shared<data::Conversation>();
    c->conversationID = id;
    c->conversationName = id;
    c->unreadMsgCount = unread;
    conversations.push_back(c);
  }
  data::RecordList<data::Announcement> announcements;
  auto a = std::make_shared<data::Announcement>();
  a->subject = "Holiday notice";
  announcements.push_back(a);

  shell::ShellWindow window({[](bool) -> QWidget* { return new QWidget; },
                             [&](shell::SlidingRootController& sliding) {
                               screens::ScreenServices s{center, [&] { return conversations; },
                                                         [&] { return announcements; }, {}, &sliding};
                               shell::MainTabViewController::Services services{
                                   center, screens::makeScreenFactory(s), [&] { return conversations; },
                                   [&] { return announcements; },
                                   [&](shell::MainTabViewController& main) -> QWidget* {
                                     return new shell::SlideMenuViewController(
                                         {center, [] { return QPixmap(); }, [] { return std::string("Wang Li"); }, {}},
                                         main, sliding);
                                   }};
                               return new shell::MainTabViewController(services, &sliding);
                             }});
  window.resize(320, 568);
  window.show();
  window.presentLoginScreen(false);
  window.presentMainScreen();
  auto* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->qzTabBar()->itemAtRow(0)->redLabel()->text(), "6");
  EXPECT_TRUE(main->qzTabBar()->itemAtRow(0)->newsDotShown());

  const QString dir = QDir::current().absoluteFilePath("screenshots");
  QDir().mkpath(dir);
  const char* names[] = {"main_messages", "main_contacts", "main_documents", "main_settings"};
  for (int tab = 0; tab < 4; ++tab) {
    main->setSelectedIndex(tab);
    const QPixmap shot = window.grab();
    EXPECT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(dir + "/" + names[tab] + ".png")) << names[tab];
  }
  main->setSelectedIndex(1);
  window.slidingRoot().anchorTopViewToRight();
  EXPECT_TRUE(window.grab().save(dir + "/slide_menu_open.png"));
}
