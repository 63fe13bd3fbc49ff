// A group's shared files in the program's window against the fake
// messaging server serving a directory with groups: the rows, when the list
// is asked for, pulling, an empty list and another group's list.
#include <QDir>

#include "app/ProgramFixture.h"
#include "core/UserTexts.h"
#include "data/AppPrefsManager.h"
#include "data/UsersManager.h"
#include "core/FileTransfers.h"
#include "peer/DirectoryResponder.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/files/GroupShareFileDetailViewController.h"
#include "ui/Button.h"
#include "ui/UiTestSupport.h"
#include "screens/groupfiles/GroupShareFileCell.h"
#include "screens/groupfiles/GroupShareFileViewController.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/RefreshHeaderView.h"
#include "ui/TableView.h"

namespace {

using Texts = std::vector<std::string>;
using screens::groupfiles::GroupShareFileCell;
using screens::groupfiles::GroupShareFileViewController;

class GroupShareFilesTest : public apptest::ProgramTest {
 protected:
  GroupShareFilesTest() {
    responder.fixture().group("501")->files = {
        {"f-1", "menu.pdf", "2048", "li", "Li", "2014-03-01 09:30:00"},
        {"f-2", "x.tar.gz", "3145728", "bob", "Bob Baker", "2014-03-02 10:00:00"},
        {"f-3", "README", "10", "bob", "Bob Baker", "2014-03-03 11:00:00"},
    };
    responder.fixture().group("502")->files = {{"f-9", "other.txt", "1", "bob", "Bob Baker", "2014-03-04 12:00:00"}};
  }

  ui::NavigationController* stack() { return window.mainScreen()->navigationControllerAt(0); }
  GroupShareFileViewController* open(const std::string& groupID) {
    logIn();
    auto* screen = new GroupShareFileViewController(groupID, world.notifications, "", "Lunch club");
    screen->setHidesBottomBarWhenPushed(true);
    stack()->pushViewController(screen, false);
    run(0.1);
    return screen;
  }
  Texts lvfSent() const {
    Texts out;
    for (const auto& c : server.received())
      if (c.GetParam(0) == "LVF") out.push_back(c.GetArg(1).value_or(""));
    return out;
  }
  static GroupShareFileCell* row(GroupShareFileViewController* screen, int r) {
    return qobject_cast<GroupShareFileCell*>(screen->tableView()->cellForRowAtIndexPath({0, r}));
  }
  static Texts names(GroupShareFileViewController* screen) {
    Texts out;
    for (const auto& f : screen->groupAttachArray()) out.push_back(f->groupAttachName.value_or(""));
    return out;
  }

  peer::DirectoryResponder responder{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"))};
};

TEST_F(GroupShareFilesTest, RowsShowNameIconSizeAndSenderAndDate) {
  auto* screen = open("501");
  EXPECT_EQ(screen->title().toStdString(), core::texts::kGroupShareFiles);
  EXPECT_TRUE(names(screen).empty()) << "applied 0.2 s after the list arrived";
  run(0.3);
  ASSERT_EQ(names(screen), (Texts{"menu.pdf", "x.tar.gz", "README"}));
  struct Expected {
    const char* name;
    const char* detail;
    const char* icon;
  };
  const std::vector<Expected> expected = {
      {"menu.pdf", "2 KB  Li", "file_pdf"},
      // The icon goes by the extension, as everywhere in the client.
      {"x.tar.gz", "3 MB  Bob Baker", "file_unknow"},
      {"README", "10 Byte  Bob Baker", "file_unknow"},
  };
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(expected[r].name);
    GroupShareFileCell* cell = row(screen, r);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->textLabel()->text().toStdString(), expected[r].name);
    EXPECT_EQ(cell->accessibleName().toStdString(), expected[r].name);
    EXPECT_EQ(cell->detailTextLabel()->text().toStdString(), expected[r].detail);
    EXPECT_EQ(cell->imageView()->image().name().toStdString(), expected[r].icon);
  }
  const auto sent = data::AppPrefsManager::parseServerTimeToLocal(std::string("2014-03-01 09:30:00"));
  EXPECT_EQ(row(screen, 0)->dateLabel()->text().toStdString(), data::AppPrefsManager::customStringFromDate(sent));
  // The date follows the detail line.
  EXPECT_GE(row(screen, 0)->dateLabel()->frame().x(),
            row(screen, 0)->detailTextLabel()->frame().x() + row(screen, 0)->detailTextLabel()->frame().width());
  // A picture for a person to look at.
  const QString folder = QString(KVX_SCREENSHOT_DIR) + "/announcements";
  ASSERT_TRUE(QDir().mkpath(folder));
  flush();
  QCoreApplication::processEvents();
  EXPECT_TRUE(window.grab().save(folder + "/group_share_files.png"));
}

TEST_F(GroupShareFilesTest, AskedForOnceWhenEmptyNotOnReturnAgainOnPull) {
  auto* screen = open("501");
  run(0.3);
  EXPECT_EQ(lvfSent(), Texts{"501"});
  // Covered and shown again: the screen holds files, nothing is asked.
  stack()->pushViewController(new ui::Screen, false);
  run(0.2);
  stack()->popViewController(false);
  run(0.5);
  EXPECT_EQ(lvfSent(), Texts{"501"});
  // A pull asks again; the list that answers ends the spinner.
  responder.fixture().group("501")->files.pop_back();
  screen->header()->beginRefreshing();
  run(0.1);
  EXPECT_EQ(lvfSent(), (Texts{"501", "501"}));
  EXPECT_TRUE(screen->header()->isRefreshing());
  run(0.2);
  EXPECT_FALSE(screen->header()->isRefreshing());
  EXPECT_EQ(names(screen), (Texts{"menu.pdf", "x.tar.gz"}));
}

TEST_F(GroupShareFilesTest, ATotalOfZeroEmptiesTheList) {
  auto* screen = open("501");
  run(0.3);
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  responder.fixture().group("501")->files.clear();
  screen->header()->beginRefreshing();
  run(0.5);
  EXPECT_TRUE(names(screen).empty());
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(screen->header()->isRefreshing());
}

// The replies name no group: the list of another group's request (asked by
// another screen meanwhile) is not shown here.
TEST_F(GroupShareFilesTest, AnotherGroupsListIsDropped) {
  auto* screen = open("501");
  run(0.3);
  data::UsersManager::sharedManager().loadAllGroupShareFile("502");
  run(0.5);
  EXPECT_EQ(lvfSent(), (Texts{"501", "502"}));
  EXPECT_EQ(names(screen), (Texts{"menu.pdf", "x.tar.gz", "README"}));
}

// A list answering an earlier request for another group, arriving while the
// screen waits for its own, is not taken for its own.
TEST_F(GroupShareFilesTest, AnEarlierRequestsListIsNotTakenForTheScreensOwn) {
  logIn();
  data::UsersManager::sharedManager().loadAllGroupShareFile("502");
  auto* screen = new GroupShareFileViewController("501", world.notifications);
  stack()->pushViewController(screen, false);
  // Watched step by step: the other group's list must never show, not even
  // for the moment before the screen's own replaces it.
  bool otherShown = false;
  for (int step = 0; step < 20; ++step) {
    run(0.05);
    otherShown = otherShown || names(screen) == Texts{"other.txt"};
  }
  EXPECT_EQ(lvfSent(), (Texts{"502", "501"}));
  EXPECT_FALSE(otherShown);
  EXPECT_EQ(names(screen), (Texts{"menu.pdf", "x.tar.gz", "README"}));
}

// No list for a pull: the spinner stops when the server refuses it, or
// after 15 s without an answer, and the rows stay.
TEST_F(GroupShareFilesTest, WithoutAListThePullEndsAndTheRowsStay) {
  auto* screen = open("501");
  run(0.3);
  responder.failNext("LVF", "4");
  responder.fixture().group("501")->files.clear();
  screen->header()->beginRefreshing();
  run(0.5);
  EXPECT_FALSE(screen->header()->isRefreshing()) << "refused";
  EXPECT_EQ(names(screen).size(), 3u);

  server.onCommand("LVF", [](const core::KvxCommand&) {});
  screen->header()->beginRefreshing();
  run(14.5);
  EXPECT_TRUE(screen->header()->isRefreshing());
  run(1);
  EXPECT_FALSE(screen->header()->isRefreshing()) << "never answered";
  EXPECT_EQ(names(screen).size(), 3u);
}

// A row opens the group's download screen for that file, which fetches it
// from the file server into the account's File folder.
TEST_F(GroupShareFilesTest, ARowOpensItsDownloadScreenAndTheFileDownloads) {
  peer::FakeFileServer files;
  files.listen(world.network, "127.0.0.1", 6663);
  std::string bytes(2048, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 13);
  files.putFile("f-1", "menu.pdf", bytes);
  auto* screen = open("501");
  run(0.3);
  ASSERT_EQ(names(screen).size(), 3u);
  screen->tableView()->tapRowAtIndexPath({0, 0});
  run(0.5);
  auto* detail = qobject_cast<screens::GroupShareFileDetailViewController*>(stack()->topViewController());
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileID(), "f-1");
  EXPECT_EQ(detail->groupID(), "501");
  EXPECT_EQ(detail->attach()->groupAttachSendName, "Li");
  EXPECT_EQ(detail->buttonTitle().toStdString(), "Download file");
  uitest::tap(detail->bottomButton());
  run(2);
  const auto folder = *root.archive().absoluteFilePath();
  EXPECT_EQ(platform::readWholeFile(folder / core::FileTransfers::downloadFileName("f-1", "menu.pdf")), bytes);
  EXPECT_EQ(detail->buttonTitle().toStdString(), "Preview file");
}

}  // namespace
