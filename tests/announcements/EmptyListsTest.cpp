// Lists with nothing to show say so in one line, and a list still loading
// shows the loading line with its spinner, on an English desktop.
#include "AnnouncementsFixture.h"
#include "peer/DirectoryResponder.h"
#include "screens/groupfiles/GroupShareFileViewController.h"
#include "support/TempDir.h"
#include "support/qt/EnglishScreens.h"
#include "ui/RefreshHeaderView.h"
#include "ui/TableView.h"

namespace {

using screens::groupfiles::GroupShareFileViewController;

class EmptyLists : public announcetest::AnnouncementsTest {
 protected:
  testsupport::ScopedEnglishTable english;
};

TEST_F(EmptyLists, NoticesWithoutAnnouncementsSaySo) {
  logIn();
  auto* screen = openList();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->title(), "Announcements");
  EXPECT_EQ(screen->tableView()->shownEmptyListText(), "No announcements");
  EXPECT_NE(testsupport::findShown(&window, QAccessible::StaticText, "No announcements"), nullptr);
  EXPECT_TRUE(testsupport::englishProblems(&window).isEmpty()) << testsupport::englishProblems(&window).join("; ").toStdString();
  EXPECT_TRUE(screenshot("english_notices_empty"));
}

class EmptySharedFiles : public apptest::ProgramTest {
 protected:
  testsupport::ScopedEnglishTable english;
  peer::DirectoryResponder responder{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"))};
};

// Loading until the group's list comes, then "No shared files" for an empty one.
TEST_F(EmptySharedFiles, TheGroupsSharedFilesLoadThenSayThereAreNone) {
  logIn();
  auto* screen = new GroupShareFileViewController("501", world.notifications, "", "Lunch club");
  screen->setHidesBottomBarWhenPushed(true);
  window.mainScreen()->navigationControllerAt(0)->pushViewController(screen, false);
  flush();  // asked, not answered yet
  EXPECT_EQ(screen->tableView()->shownEmptyListText(), "Loading…");
  QAccessibleInterface* spinner = nullptr;
  testsupport::walkShown(QAccessible::queryAccessibleInterface(screen), [&](QAccessibleInterface* e) {
    if (e->role() == QAccessible::ProgressBar && e->state().busy) spinner = e;
  });
  EXPECT_NE(spinner, nullptr) << "no loading spinner";

  run(1);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_EQ(screen->tableView()->shownEmptyListText(), "No shared files");
  EXPECT_TRUE(testsupport::englishProblems(&window, {"Lunch club"}).isEmpty())
      << testsupport::englishProblems(&window, {"Lunch club"}).join("; ").toStdString();
}

}  // namespace
