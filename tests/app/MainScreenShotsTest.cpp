#include "ProgramFixture.h"
#include "peer/DemoMessages.h"
#include "ui/SlidingContainer.h"

// Pictures of the main screen as a person sees it, taken from the program's
// window logged in to the fake server with the demo's messages and an
// announcement: each tab and the open slide menu, under
// <build>/screenshots/app/.
using MainScreenShots = apptest::ProgramTest;

TEST_F(MainScreenShots, EachTabAndTheOpenSlideMenu) {
  peer::PeerBoard board;
  board.id = "B-1";
  board.subject = "Holiday notice";
  center.boards.push_back(board);
  logIn();
  for (const auto& message : peer::demoMessages()) center.deliver(message);
  center.announceBoard("B-1");
  run(3);
  shell::MainTabViewController* main = window.mainScreen();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(badge(), "7");

  const char* names[] = {"main_messages", "main_contacts", "main_documents", "main_settings"};
  for (int tab = 0; tab < 4; ++tab) {
    main->setSelectedIndex(tab);
    EXPECT_TRUE(apptest::saveScreenshot(window, names[tab])) << names[tab];
  }
  main->setSelectedIndex(1);
  window.slidingRoot()->anchorTopViewToRight(false);
  EXPECT_TRUE(apptest::saveScreenshot(window, "slide_menu_open"));
}
