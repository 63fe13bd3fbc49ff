#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <string>
#include <vector>

#include "app/ProgramFixture.h"
#include "peer/FakeDocumentServer.h"
#include "screens/documents/DocDetailViewController.h"
#include "screens/documents/DocumentsViewController.h"
#include "screens/files/FilePreview.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressNotice.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"

namespace doctest {

// Records what the screens ask the file preview to show.
class RecordingPreview : public screens::FilePreview {
 public:
  RecordingPreview() { install(this); }
  ~RecordingPreview() override { install(nullptr); }
  void preview(ui::Screen&, const screens::BasicPreviewItem& item) override { shown.push_back(item); }
  std::vector<screens::BasicPreviewItem> shown;
};

// The program's window on the simulated world, logged in as "Demo", with a
// fake document server at the login reply's address (127.0.0.1:6661)
// holding a small tree: a public root "Handbooks" (a sub-folder "Policies"
// with documents, a locked folder "Board" and a document of its own) and a
// personal root "MyRoot".
class DocumentsTest : public apptest::ProgramTest {
 protected:
  using Texts = std::vector<std::string>;

  DocumentsTest() {
    docServer.setAccount("Demo", "s3cret", "R1");
    docServer.listenOn(world.network, "127.0.0.1", 6661);
    peer::FakeDocFolder handbooks;
    handbooks.objID = "0100";
    handbooks.name = "Handbooks";
    handbooks.type = "1";
    handbooks.classID = "102";
    handbooks.ace = "17";
    docServer.addRoot(handbooks);
    peer::FakeDocFolder mine;
    mine.objID = "0200";
    mine.name = "MyRoot";
    mine.type = "3";
    mine.classID = "102";
    docServer.addRoot(mine);
    peer::FakeDocFolder policies;
    policies.objID = "0110";
    policies.name = "Policies";
    policies.ace = "17";
    docServer.addFolder("0100", policies);
    peer::FakeDocFolder board;
    board.objID = "0120";
    board.name = "Board";
    board.style = "4";
    board.grantedAce = "0";
    docServer.addFolder("0100", board);
    docServer.addFile("0100", file("0101", "Welcome.txt", "Welcome aboard!\n"));
    peer::FakeDocFile secret = file("0102", "Secret.pdf", "%PDF secret");
    secret.ace = "16";
    docServer.addFile("0100", secret);
    docServer.addFile("0110", file("0111", "Annual report.pdf", std::string("%PDF-1.4\0\xff report", 18)));
    docServer.addFile("0110", file("0112", "Travel.txt", "Grüße aus dem Büro\n"));
  }

  static peer::FakeDocFile file(const std::string& objID, const std::string& name, const std::string& bytes) {
    peer::FakeDocFile f;
    f.objID = objID;
    f.name = name;
    f.bytes = bytes;
    f.creator = "Bob Baker";
    return f;
  }

  // Logs in and shows the documents tab.
  screens::DocumentsViewController* openDocumentsTab() {
    logIn();
    shell::MainTabViewController* main = window.mainScreen();
    if (!main) return nullptr;
    main->setSelectedIndex(2);
    run(0.5);
    return top<screens::DocumentsViewController>();
  }
  ui::NavigationController* stack() { return window.mainScreen()->navigationControllerAt(2); }
  template <typename T>
  T* top() {
    return stack() ? qobject_cast<T*>(stack()->topViewController()) : nullptr;
  }

  static Texts titles(ui::TableView* table) {
    Texts out;
    if (!table) return out;
    for (const auto& path : table->indexPathsForVisibleRows())
      if (ui::TableViewCell* cell = table->cellForRowAtIndexPath(path))
        out.push_back(cell->textLabel()->text().toStdString());
    return out;
  }
  // Taps the row titled `title` on the top level shown; false when none shows it.
  bool tapRow(const std::string& title) {
    auto* level = top<screens::DocumentsViewController>();
    if (!level) return false;
    const Texts shown = titles(level->tableView());
    for (std::size_t row = 0; row < shown.size(); ++row) {
      if (shown[row] != title) continue;
      level->tableView()->tapRowAtIndexPath({0, static_cast<int>(row)});
      run(0.5);
      return true;
    }
    return false;
  }
  bool back() {
    if (!stack() || stack()->viewControllers().size() < 2) return false;
    stack()->popViewController(false);
    run(0.5);
    return true;
  }
  // Walks from the top level through the named rows.
  bool walk(const Texts& rows) {
    for (const auto& row : rows)
      if (!tapRow(row)) return false;
    return true;
  }

  static std::string noticeText() {
    ui::ProgressNotice* notice = ui::ProgressNotice::current();
    return notice && notice->isVisible() ? notice->status().toStdString() : std::string();
  }
  std::size_t countReceived(const std::string& verb) const {
    std::size_t n = 0;
    for (const auto& command : docServer.received()) n += command.cmdName == verb;
    return n;
  }
  std::filesystem::path docFolder() { return *root.archive().absoluteDocPath(); }

  bool screenshot(const QString& name) {
    const QString folder = QString(KVX_SCREENSHOT_DIR) + "/documents";
    if (!QDir().mkpath(folder)) return false;
    flush();
    QCoreApplication::processEvents();
    // The program's own texts in the picture show whole.
    const QStringList cut = testsupport::cutProgramTexts(&window);
    EXPECT_TRUE(cut.isEmpty()) << name.toStdString() << ": " << cut.join("; ").toStdString();
    return window.grab().save(folder + "/" + name + ".png");
  }

  peer::FakeDocumentServer docServer;
};

}  // namespace doctest
