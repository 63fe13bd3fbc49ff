// The announcement list and the announcement screen in the program's window
// against the fake messaging server: what is listed and in which order, what
// opening an announcement asks for and reports, its rows and its files.
#include <QApplication>

#include "announcements/AnnouncementsFixture.h"
#include "screens/announcements/AnnouncementCell.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "data/ConversationManager.h"
#include "data/QZDAO.h"
#include "platform/Dates.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "ui/AlertView.h"
#include "ui/ImageView.h"
#include "ui/ProgressNotice.h"
#include "support/qt/EnglishScreens.h"
#include "support/qt/ListKeys.h"

namespace {

using announcetest::AnnouncementsTest;
using Texts = std::vector<std::string>;
using screens::announcements::AnnouncementDetailViewController;

std::shared_ptr<data::Announcement> stored(const std::string& id, std::optional<std::string> subject,
                                           const char* localDate, std::optional<std::string> content = std::nullopt,
                                           bool read = false) {
  auto a = std::make_shared<data::Announcement>();
  a->annID = id;
  a->subject = std::move(subject);
  a->createDate = platform::parseLocal(localDate, "yyyy-MM-dd HH:mm:ss");
  a->createName = "Creator of " + id;
  a->content = std::move(content);
  a->isRead = read;
  return a;
}

bool storedAsRead(data::QZDAO& dao, const std::string& id) {
  for (const auto& a : dao.loadAllAnnouncement())
    if (a->annID == id) return a->isRead;
  return false;
}

// On an English desktop: the subject the program gives console
// announcements (stored as it is) reads from the string table, in the list
// and on the announcement's screen; a board announcement's subject, even
// the same text, reads as its sender wrote it.
TEST_F(AnnouncementsTest, OnlyAnnouncementsWithASubjectAreListedNewestFirst) {
  testsupport::ScopedEnglishTable english;
  logIn();
  auto console = stored("C1", "控制台公告", "2026-11-02 08:00:00");
  console->annType = data::AnnTypeConsole;
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({
      stored("D1", "Older", "2026-11-01 09:00:00"),
      stored("N1", std::nullopt, "2026-11-05 09:00:00"),  // no subject: not listed
      stored("D2", "Newer", "2026-11-03 09:00:00", std::nullopt, true),
      stored("E1", "", "2026-10-01 09:00:00"),  // an empty subject is listed
      stored("B1", "控制台公告", "2026-09-01 09:00:00"),
      console,
  }));
  ASSERT_NE(openList(), nullptr);
  EXPECT_EQ(list()->title().toStdString(), "Announcements");
  EXPECT_EQ(subjects(), (Texts{"Newer", "Console announcement", "Older", "", "控制台公告"}));
  // The day with its trailing blank; the sender only for a console announcement.
  auto* newer = qobject_cast<screens::announcements::AnnouncementCell*>(list()->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(newer, nullptr);
  EXPECT_EQ(newer->sendTimeLable()->text().toStdString(), "2026-11-03 ");
  EXPECT_EQ(senderOfRow(0), "");
  EXPECT_EQ(senderOfRow(1), "Creator of C1");
  EXPECT_EQ(senderOfRow(2), "");
  // The unread dot: hidden for the read one only.
  auto dotShown = [&](int row) {
    auto* cell = qobject_cast<screens::announcements::AnnouncementCell*>(list()->tableView()->cellForRowAtIndexPath({0, row}));
    return cell && cell->unreadImageV()->isVisibleTo(cell);
  };
  EXPECT_FALSE(dotShown(0));
  EXPECT_TRUE(dotShown(1));
  EXPECT_TRUE(dotShown(2));
  ASSERT_TRUE(openAnnouncement("Console announcement"));
  EXPECT_EQ(detail()->title(), "Console announcement");
  std::string storedSubject;
  for (const auto& a : root.dao().loadAllAnnouncement())
    if (a->annID == "C1") storedSubject = a->subject.value_or("");
  EXPECT_EQ(storedSubject, "控制台公告");
}

// A reused row shows only its own announcement's values: a board
// announcement that takes over a console announcement's row shows no sender.
TEST_F(AnnouncementsTest, AReusedRowKeepsNoSenderOfTheAnnouncementBefore) {
  logIn();
  auto console = stored("C1", "控制台公告", "2026-11-09 08:00:00");
  console->annType = data::AnnTypeConsole;
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({console}));
  ASSERT_NE(openList(), nullptr);
  EXPECT_EQ(senderOfRow(0), "Creator of C1");
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({stored("B1", "Board", "2026-11-09 08:00:00")}));
  list()->refreshTableView();
  EXPECT_EQ(subjects(), Texts{"Board"});
  EXPECT_EQ(senderOfRow(0), "");
}

// Opening an announcement whose text is known asks for nothing; one whose
// text is empty asks for it under "Loading..."; both report reading ("SBR")
// and mark it read, also when it was read before.
TEST_F(AnnouncementsTest, OpeningAsksForAnUnknownTextAndAlwaysReportsReading) {
  struct Case {
    const char* name;
    std::optional<std::string> content;
    bool readBefore;
    bool asks;
  };
  const std::vector<Case> cases = {
      {"known text", "Known text", false, false},
      {"known text, read before", "Known text", true, false},
      {"empty text", "", false, true},
      {"absent text", std::nullopt, false, true},
  };
  center.boards.push_back({"B1", "Canteen", "admin", "Admin", "2026-11-30 09:00:00", false, "Fetched text", {}});
  logIn();
  ASSERT_EQ(root.conversationManager().annDict().count("B1"), 1u) << "listed at login";
  const auto held = root.conversationManager().annDict().at("B1");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t rbdBefore = sent("RBD").size(), sbrBefore = sent("SBR").size();
    held->content = c.content;
    held->isRead = c.readBefore;
    ASSERT_TRUE(root.dao().replaceAllAnnouncement({held}));
    ASSERT_NE(openList(), nullptr);
    // Looked at before the server can answer.
    ASSERT_TRUE(openAnnouncement("Canteen", 0));
    EXPECT_EQ(detail()->title().toStdString(), "Canteen");
    EXPECT_EQ(detail()->ann(), held);
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    if (c.asks) {
      ASSERT_NE(notice, nullptr);
      EXPECT_EQ(notice->status().toStdString(), core::texts::kLoading);
      EXPECT_TRUE(notice->blocksTouches());
    } else {
      EXPECT_EQ(notice, nullptr);
    }
    run(0.3);
    EXPECT_EQ(sent("RBD").size() - rbdBefore, c.asks ? 1u : 0u);
    if (c.asks) {
      EXPECT_EQ(sentProperty("RBD", "BoardID").back(), "B1");
    }
    ASSERT_EQ(sent("SBR").size() - sbrBefore, 1u);
    EXPECT_EQ(sentProperty("SBR", "BoardID").back(), "B1");
    EXPECT_EQ(sentProperty("SBR", "LoginName").back(), "demo");
    EXPECT_TRUE(held->isRead);
    EXPECT_TRUE(storedAsRead(root.dao(), "B1"));
    run(1);
    // The reply's text replaces the missing one and the notice goes.
    const std::string header = "header " + held->createName.value_or("") + " " +
                               screens::announcements::headerDateText(held->createDate).toStdString();
    EXPECT_EQ(detailRows(), (Texts{header, std::string("text ") + (c.asks ? "Fetched text" : "Known text")}));
    EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
    goBack();
    goBack();
  }
}

TEST_F(AnnouncementsTest, WithoutAReplyTheNoticeGoesAfterSixtySecondsAndTheScreenStaysEmpty) {
  logIn();
  ASSERT_TRUE(root.dao().replaceAllAnnouncement({stored("B9", "Silent", "2026-11-30 10:00:00", "")}));
  ASSERT_NE(openList(), nullptr);
  ASSERT_TRUE(openAnnouncement("Silent"));
  EXPECT_EQ(sentProperty("RBD", "BoardID"), Texts{"B9"});
  run(59);
  EXPECT_NE(ui::ProgressNotice::current(), nullptr);
  run(1.5);
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
  EXPECT_TRUE(detailRows().empty());
}

// A console announcement's files come from its attachment list and cannot
// be fetched: a tap shows the alert and opens nothing.
TEST_F(AnnouncementsTest, AConsoleAnnouncementsFilesShowTheAlert) {
  logIn();
  deliverConsoleAnnouncement("C5", "Maintenance tonight", "a.doc/100||b/7");
  ASSERT_NE(openList(), nullptr);
  ASSERT_TRUE(openAnnouncement("控制台公告"));
  EXPECT_TRUE(sent("RBD").empty());
  const Texts rows = detailRows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[1], "text Maintenance tonight");
  EXPECT_EQ(rows[2], "file a.doc file_doc");
  EXPECT_EQ(rows[3], "file b file_unknow");
  for (int row : {2, 3}) {
    SCOPED_TRACE(row);
    detail()->tableView()->tapRowAtIndexPath({0, row});
    run(0.5);
    const auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title().toStdString(), core::texts::kAlert);
    EXPECT_EQ(alerts[0]->message().toStdString(), core::texts::kFileDownloadNotSupported);
    ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0).toStdString(), core::texts::kConfirm);
    EXPECT_NE(detail(), nullptr) << "nothing was opened";
    alerts[0]->tapButtonAtIndex(0);
    run(0.5);
  }
  // The header row and the text open nothing.
  for (int row : {0, 1}) detail()->tableView()->tapRowAtIndexPath({0, row});
  run(0.5);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

// A board announcement's file is fetched by its file-server ID under the
// stored name "ID_name".
TEST_F(AnnouncementsTest, ABoardAnnouncementsFileOpensByItsIDAndStoredName) {
  center.boards.push_back({"B3", "Plans", "admin", "Admin", "2026-11-30 09:00:00", false, "See the plan",
                           {{"plan.pdf", "F-9"}}});
  logIn();
  ASSERT_NE(openList(), nullptr);
  ASSERT_TRUE(openAnnouncement("Plans"));
  run(1);
  const std::string header =
      "header Admin " + screens::announcements::headerDateText(detail()->ann()->createDate).toStdString();
  EXPECT_EQ(detailRows(), (Texts{header, "text See the plan", "file plan.pdf file_pdf"}));
  ASSERT_EQ(detail()->datasource().size(), 3u);
  const auto opening =
      screens::announcements::attachmentOpening(*detail()->ann(), *detail()->datasource()[2].attachment);
  EXPECT_TRUE(opening.canFetch);
  EXPECT_EQ(opening.attID, "F-9");
  EXPECT_EQ(opening.storedName, "F-9_plan.pdf");
  EXPECT_EQ(opening.size, "1");
  detail()->tableView()->tapRowAtIndexPath({0, 2});
  run(0.5);
  EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
  auto* download = top<screens::AttachmentDetailViewController>();
  ASSERT_NE(download, nullptr);
  EXPECT_EQ(download->fileID(), "F-9");
  EXPECT_EQ(download->fileName(), "F-9_plan.pdf");
  EXPECT_EQ(download->displayName(), "plan.pdf");
  EXPECT_EQ(download->fileSize(), "1");
}

// An announcement the manager did not hold when the screen was made shows
// once the reply has added it, and is stored as read.
TEST_F(AnnouncementsTest, AnAnnouncementNotHeldYetIsShownWhenItArrives) {
  logIn();
  center.boards.push_back({"B7", "Late", "admin", "Admin", "2026-11-30 09:00:00", false, "Arrived late", {}});
  ASSERT_EQ(root.conversationManager().annDict().count("B7"), 0u);
  messagesStack()->pushViewController(new AnnouncementDetailViewController("B7", world.notifications), false);
  ASSERT_NE(detail(), nullptr);
  EXPECT_EQ(detail()->ann(), nullptr);
  EXPECT_NE(ui::ProgressNotice::current(), nullptr);
  run(0.3);
  EXPECT_EQ(sentProperty("RBD", "BoardID"), Texts{"B7"});
  EXPECT_EQ(sentProperty("SBR", "BoardID"), Texts{"B7"});
  run(1);
  ASSERT_NE(detail()->ann(), nullptr);
  EXPECT_EQ(detail()->title().toStdString(), "Late");
  const std::string header =
      "header Admin " + screens::announcements::headerDateText(detail()->ann()->createDate).toStdString();
  EXPECT_EQ(detailRows(), (Texts{header, "text Arrived late"}));
  EXPECT_EQ(ui::ProgressNotice::current(), nullptr);
  EXPECT_TRUE(detail()->ann()->isRead);
  EXPECT_TRUE(storedAsRead(root.dao(), "B7"));
}

// An announcement without text and files shows only its header; an empty
// text still has its (empty) row; no announcement, no rows.
TEST(AnnouncementRows, HeaderOnlyOrAnEmptyTextRow) {
  using Kind = screens::announcements::DetailRow::Kind;
  auto kinds = [](const data::Announcement* ann) {
    std::vector<std::string> out;
    for (const auto& r : screens::announcements::detailRows(ann))
      out.push_back(r.kind == Kind::Header ? "header" : r.kind == Kind::Text ? "text:" + r.text.toStdString() : "file");
    return out;
  };
  EXPECT_EQ(kinds(stored("X1", "S", "2026-11-30 10:00:00", std::nullopt).get()), Texts{"header"});
  EXPECT_EQ(kinds(stored("X1", "S", "2026-11-30 10:00:00", "").get()), (Texts{"header", "text:"}));
  EXPECT_TRUE(kinds(nullptr).empty());
  // A board announcement's files are its own records, whatever its attachment text says.
  auto board = stored("X2", "S", "2026-11-30 10:00:00", "t");
  board->attachInfo = "x.doc/1";
  board->attachments.push_back(std::make_shared<data::Attachment>());
  EXPECT_EQ(kinds(board.get()), (Texts{"header", "text:t", "file"}));
  board->attachments.clear();
  EXPECT_EQ(kinds(board.get()), (Texts{"header", "text:t"}));
}

// While shown the list follows the manager's news (here a console
// announcement arriving as a message).
TEST_F(AnnouncementsTest, TheShownListFollowsNewAnnouncements) {
  logIn();
  ASSERT_NE(openList(), nullptr);
  EXPECT_TRUE(subjects().empty());
  deliverConsoleAnnouncement("C8", "Fire drill at ten", "");
  EXPECT_EQ(subjects(), Texts{"控制台公告"});
  EXPECT_EQ(senderOfRow(0), "Administrator");
}

// The keyboard's row is the announcement it was on: one arriving above it
// moves the row down and the focus with it, and Return opens (and reports
// read) that announcement, not the one listed at the old place.
TEST_F(AnnouncementsTest, ANewAnnouncementKeepsTheFocusOnItsAnnouncement) {
  logIn();
  ASSERT_TRUE(root.dao().replaceAllAnnouncement(
      {stored("B1", "Newer", "2012-11-03 09:00:00"), stored("B2", "Older", "2012-11-01 09:00:00")}));
  ASSERT_NE(openList(), nullptr);
  ASSERT_EQ(subjects(), (Texts{"Newer", "Older"}));
  QApplication::setActiveWindow(&window);
  ui::TableView* table = list()->tableView();
  ASSERT_TRUE(testsupport::tabInto(&window, table, 20)) << "Tab never reached the list";
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Home, table, 0));
  ASSERT_TRUE(testsupport::keyReachesRow(&window, Qt::Key_Down, table, 1));

  deliverConsoleAnnouncement("C8", "Fire drill at ten", "");
  ASSERT_EQ(subjects(), (Texts{"控制台公告", "Newer", "Older"}));
  EXPECT_EQ(testsupport::focusedRowOf(table), (ui::IndexPath{0, 2}));
  const std::size_t reports = sent("SBR").size();
  testsupport::pressKey(&window, Qt::Key_Return);
  run(0.5);
  ASSERT_NE(detail(), nullptr);
  EXPECT_EQ(detail()->title().toStdString(), "Older");
  ASSERT_EQ(sent("SBR").size(), reports + 1);
  EXPECT_EQ(sentProperty("SBR", "BoardID").back(), "B2");
  EXPECT_FALSE(storedAsRead(root.dao(), "B1"));
}

}  // namespace
