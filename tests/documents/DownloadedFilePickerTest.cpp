// The downloaded-file picker in the program's window: which stored files it
// lists, choosing one, the size limit of a hand-off and opening a file's
// details when browsing.
#include "DocumentsFixture.h"
#include "core/FileTransfers.h"
#include "platform/Files.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/DownLoadFileCell.h"
#include "screens/files/RadialProgressView.h"
#include "support/qt/ListKeys.h"
#include "ui/AlertView.h"
#include "ui/UiTestSupport.h"

namespace {

using Texts = std::vector<std::string>;
using screens::AllFileDownLoadViewController;

// Stands in for the picker's delegate. It keeps the guid of each file handed back, in call order,
// or an empty string when the attachment has none, so an empty vector after Confirm means nothing
// was handed over.
struct RecordingPick : screens::AllFileDownLoadDelegate {
  void didGetDownLoadFile(const data::Attachment& file) override { picked.push_back(file.attachmentGuid.value_or("")); }
  std::vector<std::string> picked;
};

// Each test starts logged in and stores its files before open(), so the picker's first load
// already lists them.
class DownloadedFilePicker : public doctest::DocumentsTest {
 protected:
  DownloadedFilePicker() { logIn(); }
  // Adds one record to the store. Leaving size unset makes the picker fall back to the copy on
  // disk, and doc true makes the row open the document details instead of the attachment details
  // when browsing.
  void store(const std::string& id, const std::string& name, std::optional<std::string> size, bool doc = false) {
    data::Attachment file;
    file.attachmentGuid = id;
    file.attachmentName = name;
    file.attachmentSize = std::move(size);
    file.isDocFile = doc;
    ASSERT_TRUE(root.dao().addAttachmentWith(file));
  }
  // With picking true the picker has a Confirm button that hands a file back; with false it is a
  // browsing list whose rows open details. Tab 2 is selected first so stack() is that tab's
  // navigation stack, and the half-second run lets the pushed screen load its rows before any cell
  // is read.
  AllFileDownLoadViewController* open(bool picking) {
    window.mainScreen()->setSelectedIndex(2);
    auto* picker = new AllFileDownLoadViewController(picking, world.notifications);
    picker->setDelegate(&pick);
    stack()->pushViewController(picker, false);
    run(0.5);
    return picker;
  }
  // Reads only rows that have a cell, so it sees the visible rows; a ticked row gets " [x]" after
  // its name, e.g. {"small.doc [x]", "large.doc"}.
  static Texts names(AllFileDownLoadViewController* picker) {
    Texts out;
    for (const auto& path : picker->tableView()->indexPathsForVisibleRows())
      if (auto* cell = qobject_cast<screens::DownLoadFileCell*>(picker->tableView()->cellForRowAtIndexPath(path)))
        out.push_back(cell->fileNameLab()->text().toStdString() + (cell->isChecked() ? " [x]" : ""));
    return out;
  }
  // Taps the cell's background button in section 0 as a click would, and fails the test if the row
  // has no cell.
  static void tapRow(AllFileDownLoadViewController* picker, int row) {
    auto* cell = qobject_cast<screens::DownLoadFileCell*>(picker->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_NE(cell, nullptr);
    uitest::tap(cell->bgBtn());
  }

  // The delegate of every picker the test opens, so pick.picked collects hand-offs across pickers.
  RecordingPick pick;
};

// Of four stored files two are listed. A lowercase "png" drops a file even when png is not the
// last extension (c.png.txt), and "mp3" drops d.mp3, while "b.PNG" in capitals stays, so the
// comparison is case-exact.
TEST_F(DownloadedFilePicker, PicturesAndSoundsAreLeftOutByExactCase) {
  store("1", "a.doc", "10");
  store("2", "b.PNG", "10");
  store("3", "c.png.txt", "10");
  store("4", "d.mp3", "10");
  auto* picker = open(true);
  EXPECT_EQ(names(picker), (Texts{"a.doc", "b.PNG"}));
}

// The sizes sit either side of 6291456 bytes (6 × 1024 × 1024): 6291455 is handed back and 6291456
// is refused, so a file goes only while its size is below that.
TEST_F(DownloadedFilePicker, ARowIsChosenToggledAndHandedBackUnderTheLimit) {
  store("1", "small.doc", "6291455");
  store("2", "large.doc", "6291456");
  auto* picker = open(true);
  tapRow(picker, 0);
  EXPECT_EQ(names(picker), (Texts{"small.doc [x]", "large.doc"}));
  // One row is ticked at a time: ticking row 1 unticks row 0, and tapping the ticked row again
  // leaves none ticked.
  tapRow(picker, 1);
  EXPECT_EQ(names(picker), (Texts{"small.doc", "large.doc [x]"}));
  tapRow(picker, 1);
  EXPECT_EQ(names(picker), (Texts{"small.doc", "large.doc"}));
  tapRow(picker, 1);
  EXPECT_EQ(picker->chosenFileID(), "2");
  EXPECT_TRUE(screenshot("downloaded_file_picker"));

  // Confirm with the over-limit file shows the alert, hands nothing to the delegate and keeps the
  // picker on top.
  uitest::tap(picker->finishPickButton());
  run(0.5);
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back()->message().toStdString(), "This file is too large, which can’t be sended");
  alerts.back()->tapButtonAtIndex(0);
  EXPECT_TRUE(pick.picked.empty());
  EXPECT_EQ(top<AllFileDownLoadViewController>(), picker);

  // Ticking row 0 moves the choice to "1", which is under the limit, so Confirm hands it back and
  // pops the picker.
  tapRow(picker, 0);
  uitest::tap(picker->finishPickButton());
  run(0.5);
  EXPECT_EQ(pick.picked, (std::vector<std::string>{"1"}));
  EXPECT_EQ(top<AllFileDownLoadViewController>(), nullptr);
}

// The keys choose a file as the mouse does: Space on a row ticks it, and
// the next Tab reaches Confirm with its ring showing.
TEST_F(DownloadedFilePicker, SpaceOnARowTicksItAndTheFocusedConfirmShowsItsRing) {
  store("1", "a.doc", "10");
  store("2", "b.doc", "10");
  auto* picker = open(true);
  QApplication::setActiveWindow(&window);
  // Presses Tab up to 20 times until the list holds focus. The first focused row must be row 0 so
  // that Space ticks a.doc.
  ASSERT_TRUE(testsupport::tabInto(&window, picker->tableView(), 20)) << "Tab never reached the list";
  ASSERT_EQ(testsupport::focusedRowOf(picker->tableView()), (ui::IndexPath{0, 0}));
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.1);
  EXPECT_EQ(names(picker), (Texts{"a.doc [x]", "b.doc"}));
  EXPECT_EQ(picker->chosenFileID(), "1");
  ui::Button* confirm = picker->finishPickButton();
  // Up to ten more Tabs reach Confirm, and Space on it then acts as a click and hands back "1".
  for (int i = 0; i < 10 && QApplication::focusWidget() != confirm; ++i) testsupport::pressKey(&window, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), confirm) << "Tab never reached Confirm";
  EXPECT_TRUE(ui::FocusRing::isAround(confirm)) << "Confirm has the focus and shows no ring";
  testsupport::pressKey(&window, Qt::Key_Space);
  run(0.5);
  EXPECT_EQ(pick.picked, (std::vector<std::string>{"1"}));
}

// With no stored size the picker reads the copy's length on disk. The copy is named guid,
// underscore, name, and its 6291456 bytes are the refused size from the test above.
TEST_F(DownloadedFilePicker, AFileWithoutAStoredSizeIsMeasuredOnDisk) {
  store("7", "huge.bin", std::nullopt);
  const auto folder = *root.archive().absoluteFilePath();
  ASSERT_TRUE(platform::makeFolders(folder));
  ASSERT_TRUE(platform::writeFileAtomically(folder / "7_huge.bin", std::string(6291456, 'x')));
  auto* picker = open(true);
  tapRow(picker, 0);
  uitest::tap(picker->finishPickButton());
  run(0.5);
  EXPECT_TRUE(pick.picked.empty());
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);

  // Nothing chosen: "Confirm" only closes.
  tapRow(picker, 0);
  // The tapRow above unticked the still-ticked row, so Confirm closes without calling the
  // delegate.
  uitest::tap(picker->finishPickButton());
  run(0.5);
  EXPECT_TRUE(pick.picked.empty());
  EXPECT_EQ(top<AllFileDownLoadViewController>(), nullptr);
}

// Browsing has no Confirm button. A row stored with doc true opens the document details keyed by
// its guid; any other row opens the attachment details with the name "guid_name" and the stored
// size.
TEST_F(DownloadedFilePicker, BrowsingOpensTheDetailsOfEachKind) {
  store("0300", "Plan.doc", "12", true);
  store("G4", "notes.txt", "5");
  auto* picker = open(false);
  EXPECT_EQ(picker->finishPickButton(), nullptr);
  picker->tableView()->tapRowAtIndexPath({0, 0});
  run(0.5);
  auto* document = top<screens::DocDetailViewController>();
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->file()->ObjID, "0300");
  // Pops the details so the picker is on top again before row 1 is tapped.
  stack()->popViewController(false);
  run(0.5);
  picker->tableView()->tapRowAtIndexPath({0, 1});
  run(0.5);
  auto* attachment = top<screens::AttachmentDetailViewController>();
  ASSERT_NE(attachment, nullptr);
  EXPECT_EQ(attachment->fileName(), "G4_notes.txt");
  EXPECT_EQ(attachment->fileSize(), "5");
}

// A listed file fetched again and cut short, or left short under its name
// by an earlier version: its details, opened from the list, show the share
// that came and offer the continuation, never the preview.
TEST_F(DownloadedFilePicker, AListedFileThatIsNotWholeShowsItsShareInItsDetails) {
  // G6 has 40 of 100 bytes in its part file, a share of 0.4. G7 has 25 of 100 bytes under its
  // final name, a share of 0.25. Both are shorter than their stored size, so each counts as
  // unfinished.
  const auto folder = *root.archive().absoluteFilePath();
  ASSERT_TRUE(platform::makeFolders(folder));
  store("G6", "cut.pdf", "100");
  ASSERT_TRUE(platform::writeFileAtomically(core::FileTransfers::partFilePath(folder, "G6"), std::string(40, 'c')));
  store("G7", "left.pdf", "100");
  ASSERT_TRUE(platform::writeFileAtomically(folder / "G7_left.pdf", std::string(25, 'l')));
  doctest::RecordingPreview preview;
  const std::pair<int, double> rows[] = {{0, 0.4}, {1, 0.25}};
  for (const auto& [row, share] : rows) {
    SCOPED_TRACE(row);
    // Opens a fresh list on each pass. The two pops at the end remove the details and then that
    // list, so the next pass starts from the tab's root.
    auto* list = open(false);
    list->tableView()->tapRowAtIndexPath({0, row});
    run(0.5);
    auto* attachment = top<screens::AttachmentDetailViewController>();
    ASSERT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->buttonTitle().toStdString(), "Continue download");
    EXPECT_TRUE(attachment->radialView()->isVisible());
    EXPECT_DOUBLE_EQ(attachment->radialView()->fraction(), share);
    stack()->popViewController(false);
    stack()->popViewController(false);
    run(0.5);
  }
  EXPECT_TRUE(preview.shown.empty());
}

// A file downloaded under the name an earlier version gave it (its guid
// written as it came) is still found: the picker measures it on disk, and
// its details, opened from the picker, preview it.
TEST_F(DownloadedFilePicker, AFileUnderItsFormerNameIsFoundByThePickerAndThePreview) {
  // The guid "{8C1F}" is used as it stands in the copy's name. The record has no stored size, so
  // the 6291456 bytes on disk make the file too large to send.
  const auto folder = *root.archive().absoluteFilePath();
  ASSERT_TRUE(platform::makeFolders(folder));
  store("{8C1F}", "minutes.doc", std::nullopt);
  ASSERT_TRUE(platform::writeFileAtomically(folder / "{8C1F}_minutes.doc", std::string(6291456, 'm')));
  store("{9D2E}", "notes.doc", "5");
  ASSERT_TRUE(platform::writeFileAtomically(folder / "{9D2E}_notes.doc", "hello"));

  auto* picker = open(true);
  tapRow(picker, 0);
  uitest::tap(picker->finishPickButton());
  run(0.5);
  EXPECT_TRUE(pick.picked.empty()) << "measured on disk, too large to send";
  ASSERT_FALSE(ui::AlertView::visibleAlerts().empty());
  ui::AlertView::visibleAlerts().back()->tapButtonAtIndex(0);
  // Dismissing the alert leaves the picker on top. Popping it lets the browsing list open on the
  // tab's root.
  stack()->popViewController(false);
  run(0.5);

  doctest::RecordingPreview preview;
  picker = open(false);
  // Row 1 is notes.doc. Its 5-byte copy matches the stored size "5", so the details offer the
  // preview, and the preview gets the copy's exact path.
  picker->tableView()->tapRowAtIndexPath({0, 1});
  run(0.5);
  auto* attachment = top<screens::AttachmentDetailViewController>();
  ASSERT_NE(attachment, nullptr);
  EXPECT_EQ(attachment->buttonTitle().toStdString(), "Preview file");
  uitest::tap(attachment->bottomButton());
  run(0.5);
  ASSERT_EQ(preview.shown.size(), 1u);
  EXPECT_EQ(preview.shown[0].previewItemURL.toLocalFile().toStdString(), (folder / "{9D2E}_notes.doc").string());
}

}  // namespace
