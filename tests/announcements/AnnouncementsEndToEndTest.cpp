// The announcements end to end in the program's window against the fake
// messaging server: the conversation list's announcements row opens the
// list, an announcement opens with its text and file, and going back shows
// it read, with the row's count and the tab badge one lower. Pictures go
// under <build>/screenshots/announcements/ for a person to look at.
#include "announcements/AnnouncementsFixture.h"
#include "screens/announcements/AnnouncementCell.h"
#include "screens/conversations/ChatHistoryCell.h"
#include "ui/ImageView.h"

namespace {

using announcetest::AnnouncementsTest;
using Texts = std::vector<std::string>;

TEST_F(AnnouncementsTest, FromTheConversationListToAnAnnouncementAndBack) {
  center.boards = {
      {"B1", "Canteen menu for the week", "admin", "Admin", "2026-11-30 09:00:00", false,
       "Soup on Monday, noodles on Tuesday, dumplings on Wednesday. The canteen closes at two on Friday.",
       {{"menu.pdf", "F-1"}}},
      {"B2", "Parking garage closed", "admin", "Admin", "2026-11-28 09:00:00", false, "Closed on Saturday.", {}},
      {"B3", "Welcome to the new intranet", "admin", "Admin", "2026-11-20 09:00:00", true, "Hello.", {}},
  };
  logIn();
  deliverConsoleAnnouncement("C1", "Maintenance tonight from ten", "a.doc/100|b.xls/2048");

  auto announcementsCount = [&] {
    conversationList()->tableView()->reloadData();
    auto* row = qobject_cast<screens::ChatHistoryAnnounceCell*>(conversationList()->tableView()->cellForRowAtIndexPath({0, 0}));
    return row && row->unReadImageV()->isVisibleTo(row) ? row->textLable()->text() : QString();
  };
  const QString countBefore = announcementsCount();
  const QString badgeBefore = badge();
  EXPECT_EQ(countBefore, "3");
  EXPECT_EQ(badgeBefore, "3");

  ASSERT_NE(openList(), nullptr);
  EXPECT_TRUE(list()->hidesBottomBarWhenPushed());
  EXPECT_EQ(subjects(), (Texts{"控制台公告", "Canteen menu for the week", "Parking garage closed",
                               "Welcome to the new intranet"}));
  EXPECT_TRUE(screenshot("announcement_list"));

  ASSERT_TRUE(openAnnouncement("Canteen menu for the week"));
  EXPECT_TRUE(detail()->hidesBottomBarWhenPushed());
  run(1);
  const Texts rows = detailRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1],
            "text Soup on Monday, noodles on Tuesday, dumplings on Wednesday. The canteen closes at two on Friday.");
  EXPECT_EQ(rows[2], "file menu.pdf file_pdf");
  EXPECT_TRUE(screenshot("announcement"));

  goBack();
  auto* row = qobject_cast<screens::announcements::AnnouncementCell*>(list()->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->themeLable()->text().toStdString(), "Canteen menu for the week");
  EXPECT_FALSE(row->unreadImageV()->isVisibleTo(row));
  EXPECT_TRUE(row->isRead());

  ASSERT_TRUE(openAnnouncement("控制台公告"));
  EXPECT_EQ(detailRows().back(), "file b.xls file_xls");
  EXPECT_TRUE(screenshot("console_announcement"));
  goBack();

  goBack();
  EXPECT_EQ(announcementsCount(), "1");
  EXPECT_EQ(badge(), "1");
}

}  // namespace
