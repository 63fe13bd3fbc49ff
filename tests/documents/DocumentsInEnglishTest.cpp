// The documents tab on an English desktop: its screens read in English, a
// locked folder says so, and a download refused by the server reads as a
// sentence with the server's code in brackets.
#include "DocumentsFixture.h"
#include "screens/files/AllFileDownLoadViewController.h"
#include "support/qt/EnglishScreens.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::DocDetailViewController;
using screens::DocumentsViewController;

class DocumentsInEnglish : public doctest::DocumentsTest {
 protected:
  void expectEnglish(const QString& shot, const QStringList& content) {
    flush();
    testsupport::expectEnglishAndNamed(&window, shot, content);
    EXPECT_TRUE(screenshot(shot));
  }
  testsupport::ScopedEnglishTable english;
};

TEST_F(DocumentsInEnglish, ALockedFolderSaysSoAndARefusalNamesItsCode) {
  peer::FakeDocFile broken = file("0113", "Broken.pdf", "x");
  broken.errorCode = "23";
  docServer.addFile("0110", broken);
  DocumentsViewController* topLevel = openDocumentsTab();
  ASSERT_NE(topLevel, nullptr);
  EXPECT_EQ(topLevel->title(), "Documents");
  expectEnglish("english_documents", {});
  ASSERT_TRUE(walk({"Public Documents", "Handbooks"}));
  ASSERT_TRUE(tapRow("Board"));
  EXPECT_EQ(top<DocumentsViewController>()->dodID(), "0100");
  EXPECT_EQ(noticeText(), "You may not open this folder.");
  expectEnglish("english_documents_locked_folder", {"Handbooks", "Policies", "Board", "Welcome.txt", "Secret.pdf"});
  run(2);

  ASSERT_TRUE(walk({"Policies", "Broken.pdf"}));
  auto* details = top<DocDetailViewController>();
  ASSERT_NE(details, nullptr);
  uitest::tap(details->bottomButton());
  run(0.5);
  EXPECT_EQ(noticeText(), "The download failed (error 23).");
  expectEnglish("english_document_download_failed", {"Broken.pdf"});
}

// Lists with nothing in them say so: an empty folder, and the downloaded
// files when none is stored (or only pictures, which it leaves out).
TEST_F(DocumentsInEnglish, AnEmptyFolderAndAnEmptyPickerSaySo) {
  peer::FakeDocFolder empty;
  empty.objID = "0130";
  empty.name = "Archive";
  empty.ace = "17";
  docServer.addFolder("0100", empty);
  ASSERT_NE(openDocumentsTab(), nullptr);
  ASSERT_TRUE(walk({"Public Documents", "Handbooks", "Archive"}));
  run(1);
  auto* folder = top<DocumentsViewController>();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->dodID(), "0130");
  EXPECT_EQ(folder->tableView()->shownEmptyListText(), "This folder is empty");
  expectEnglish("english_documents_empty_folder", {"Archive"});

  data::Attachment picture;
  picture.attachmentGuid = "p1";
  picture.attachmentName = "photo.png";
  picture.attachmentSize = "10";
  ASSERT_TRUE(root.dao().addAttachmentWith(picture));
  for (bool picking : {true, false}) {
    SCOPED_TRACE(picking ? "picking" : "browsing");
    auto* picker = new screens::AllFileDownLoadViewController(picking, world.notifications);
    stack()->pushViewController(picker, false);
    run(0.5);
    EXPECT_EQ(picker->tableView()->shownEmptyListText(), "No downloaded files");
    expectEnglish(picking ? "english_downloaded_files_empty_picker" : "english_downloaded_files_empty", {});
    stack()->popViewController(false);
    run(0.5);
  }
}

}  // namespace
