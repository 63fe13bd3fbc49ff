/*
 * Holds helpers for the announcement tests. They read the rows the list and the announcement
 * screen show as plain strings, and they filter the commands the fake server received by verb.
 * Other helpers push a console announcement through the fake center and save window pictures.
 */
#include "announcements/AnnouncementsFixture.h"

#include "screens/announcements/AnnouncementCell.h"
#include "screens/announcements/AnnouncementMessageCell.h"
#include "ui/ImageView.h"

namespace announcetest {

AnnouncementsTest::Texts AnnouncementsTest::subjects() {
  Texts out;
  ui::TableView* table = list()->tableView();
  // Only rows visible now are read, so one scrolled out of view is missing from the result.
  for (const auto& path : table->indexPathsForVisibleRows())
    if (auto* cell = qobject_cast<screens::announcements::AnnouncementCell*>(table->cellForRowAtIndexPath(path)))
      out.push_back(cell->themeLable()->text().toStdString());
  return out;
}

std::string AnnouncementsTest::senderOfRow(int row) {
  auto* cell =
      qobject_cast<screens::announcements::AnnouncementCell*>(list()->tableView()->cellForRowAtIndexPath({0, row}));
  // `"<no row>"` keeps an absent cell apart from a cell with an empty sender.
  return cell ? cell->senderNameLable()->text().toStdString() : "<no row>";
}

AnnouncementsTest::Texts AnnouncementsTest::detailRows() {
  Texts out;
  ui::TableView* table = detail()->tableView();
  // A row not made yet is scrolled to once; if it still has no cell it reads `"<not shown>"`, so
  // the row count stays right.
  for (int row = 0; row < table->numberOfRowsInSection(0); ++row) {
    ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
    if (!cell) {
      table->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Bottom, false);
      cell = table->cellForRowAtIndexPath({0, row});
    }
    if (!cell) {
      out.push_back("<not shown>");
    } else if (auto* header = qobject_cast<screens::announcements::AnnouncementMessageCell*>(cell)) {
      out.push_back("header " + header->senderNameLable()->text().toStdString() + " " +
                    header->sendTimeLable()->text().toStdString());
    } else if (auto* text = cell->findChild<ui::Label*>("AnnouncementText")) {
      out.push_back("text " + text->text().toStdString());
    } else {
      out.push_back("file " + cell->textLabel()->text().toStdString() + " " +
                    cell->imageView()->image().name().toStdString());
    }
  }
  return out;
}

std::vector<core::KvxCommand> AnnouncementsTest::sent(const std::string& verb) const {
  std::vector<core::KvxCommand> commands;
  for (const auto& c : server.received())
    if (c.GetParam(0) == verb) commands.push_back(c);
  return commands;
}

AnnouncementsTest::Texts AnnouncementsTest::sentProperty(const std::string& verb, const std::string& property) const {
  Texts out;
  for (const auto& c : sent(verb)) out.push_back(c.GetProp(property).value_or("<none>"));
  return out;
}

void AnnouncementsTest::deliverConsoleAnnouncement(const std::string& id, const std::string& text,
                                                   const std::string& attachment) {
  peer::PeerMessage m;
  m.id = id;
  m.ack = "ACK-" + id;
  m.dataPath = "/data/" + id;
  m.wireType = "3";
  m.sender = "admin";
  m.senderName = "Administrator";
  m.contentType = "Text/Text";
  m.body = text;
  m.attachment = attachment;
  center.deliver(m);
  // `run(1)` gives the delivery time to reach the manager and the shown screens before the test
  // looks.
  run(1);
}

bool AnnouncementsTest::screenshot(const QString& name) {
  const QString folder = QString(KVX_SCREENSHOT_DIR) + "/announcements";
  // If the folder cannot be made, the method returns `false` before anything is grabbed.
  if (!QDir().mkpath(folder)) return false;
  // Pending layout and paint are settled first, so the picture shows the current state.
  flush();
  QCoreApplication::processEvents();
  // The program's own texts in the picture show whole.
  const QStringList cut = testsupport::cutProgramTexts(&window);
  // Cut texts fail the test, but the picture is still saved so a person can see them.
  EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join("; ").toStdString();
  return window.grab().save(folder + "/" + name + ".png");
}

}  // namespace announcetest
