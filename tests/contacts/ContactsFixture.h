#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "peer/DirectoryResponder.h"
#include "screens/contacts/EnterpriseContactsViewController.h"
#include "support/TempDir.h"
#include "ui/BarButtonItem.h"
#include "ui/CustomBarViews.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace contactstest {

// The program's window and composition root on the simulated world, logged
// in to a fake messaging server that serves tests/data/contacts_directory.txt
// (the own account "demo" works in Sales).
class ContactsTest : public apptest::ProgramTest {
 protected:
  using Texts = std::vector<std::string>;

  // Logs in as "demo" and shows the contacts tab; the directory's lists
  // have arrived and the pages are drawn.
  screens::EnterpriseContactsViewController* openContactsTab() {
    logIn();
    shell::MainTabViewController* main = window.mainScreen();
    if (!main) return nullptr;
    main->setSelectedIndex(1);
    run(1);
    return contacts();
  }
  screens::EnterpriseContactsViewController* contacts() {
    shell::MainTabViewController* main = window.mainScreen();
    if (!main) return nullptr;
    return qobject_cast<screens::EnterpriseContactsViewController*>(
        main->navigationControllerAt(1)->viewControllers().front());
  }
  ui::NavigationController* contactsStack() { return window.mainScreen()->navigationControllerAt(1); }

  // The titles of the rows a table shows now.
  static Texts titles(ui::TableView* table) {
    Texts out;
    for (const auto& path : table->indexPathsForVisibleRows())
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath(path)) out.push_back(cell->textLabel()->text().toStdString());
    return out;
  }
  static std::string detail(ui::TableView* table, int row) {
    ui::TableViewCell* cell = table->cellForRowAtIndexPath({0, row});
    return cell && cell->detailTextLabel() ? cell->detailTextLabel()->text().toStdString() : std::string();
  }
  Texts titles(int page) { return titles(contacts()->tableOfPage(page)); }
  // Taps the row of a page whose title is `title`; false when none shows it.
  bool tapRow(int page, const std::string& title) {
    ui::TableView* table = contacts()->tableOfPage(page);
    const Texts shown = titles(table);
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (shown[row] != title) continue;
      table->tapRowAtIndexPath({0, static_cast<int>(row)});
      return true;
    }
    return false;
  }
  // Opens the contacts tab and, from its organisation page, the chat with Bob.
  screens::ChatDetailViewController* openBobsChat() {
    if (!openContactsTab()) return nullptr;
    if (!tapRow(screens::ContactsPageEnterprise, "Sales")) return nullptr;
    run(1);
    if (!tapRow(screens::ContactsPageEnterprise, "Bob Baker")) return nullptr;
    run(1);
    return qobject_cast<screens::ChatDetailViewController*>(contactsStack()->topViewController());
  }
  std::string navigationTitle() { return contacts()->title().toStdString(); }
  bool backButtonShown() {
    ui::BarButtonItem* item = ui::leftNavBarItem(contacts());
    return item && item->customView() && item->customView()->isVisible();
  }

  // The commands the server received from `from` on, as "VERB param...".
  Texts receivedFrom(std::size_t from) const {
    Texts out;
    const auto& all = server.received();
    for (std::size_t i = from; i < all.size(); ++i) {
      std::string line;
      for (const auto& p : all[i].arrayParam) line += (line.empty() ? "" : " ") + p;
      out.push_back(line);
    }
    return out;
  }
  Texts receivedVerbsFrom(std::size_t from, const std::string& verb) const {
    Texts out;
    for (const auto& line : receivedFrom(from))
      if (line == verb || line.rfind(verb + " ", 0) == 0) out.push_back(line);
    return out;
  }

  // Saves the window as <build>/screenshots/contacts/<name>.png.
  bool screenshot(const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/contacts";
    if (!QDir().mkpath(folder)) return false;
    flush();
    QCoreApplication::processEvents();
    // The program's own texts in the picture show whole.
    const QStringList cut = testsupport::cutProgramTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join("; ").toStdString();
    return window.grab().save(folder + "/" + name + ".png");
  }

  peer::DirectoryResponder responder{server,
                                     peer::DirectoryFixture::fromFile(testsupport::testDataPath("contacts_directory.txt"))};
};

}  // namespace contactstest
