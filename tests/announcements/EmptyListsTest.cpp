// Lists with nothing to show say so in one line, and a list still loading
// shows the loading line with its spinner, on an English desktop.
#include <functional>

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

// The list refused, lost with the connection or never answered: the
// loading line ends with the failure line, and a pull asks again.
TEST_F(EmptySharedFiles, ARefusedLostOrUnansweredListEndsItsLoading) {
  struct Case {
    const char* what;
    std::function<void()> serverSide;
    double wait;  // seconds before the loading line ends
  };
  const Case cases[] = {
      {"refused", [&] { responder.failNext("LVF", "500"); }, 0},
      {"connection ended", [&] { server.onCommand("LVF", [&](const core::KvxCommand&) { server.close(); }); }, 0},
      {"never answered", [&] { server.onCommand("LVF", [](const core::KvxCommand&) {}); }, 15},
  };
  logIn();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.serverSide();
    auto* screen = new GroupShareFileViewController("501", world.notifications, "", "Lunch club");
    screen->setHidesBottomBarWhenPushed(true);
    auto* stack = window.mainScreen()->navigationControllerAt(0);
    stack->pushViewController(screen, false);
    run(0.1);
    if (c.wait > 0) {
      run(c.wait - 0.5);
      EXPECT_EQ(screen->tableView()->shownEmptyListText(), "Loading…");
    }
    run(1);
    EXPECT_EQ(screen->tableView()->shownEmptyListText(), "The list could not be loaded. Pull down to try again.");
    EXPECT_TRUE(testsupport::englishProblems(&window, {"Lunch club"}).isEmpty())
        << testsupport::englishProblems(&window, {"Lunch club"}).join("; ").toStdString();
    // Back online with a server that answers, the pull asks again.
    responder.answerAgain();
    run(10);
    screen->header()->beginRefreshing();
    EXPECT_EQ(screen->tableView()->shownEmptyListText(), "Loading…");
    // The request never answered keeps its place as long again (its late
    // list would still be its own): the pull goes out once that wait ends.
    run(c.wait > 0 ? 2 * c.wait - 25.6 + 1 : 1);
    EXPECT_FALSE(screen->header()->isRefreshing());
    EXPECT_EQ(screen->tableView()->shownEmptyListText(), "No shared files");
    stack->popViewController(false);
    run(0.5);
  }
}

}  // namespace
