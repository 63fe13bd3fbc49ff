// The documents tab on an English desktop: its screens read in English, a
// locked folder says so, and a download refused by the server reads as a
// sentence with the server's code in brackets.
#include "DocumentsFixture.h"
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

}  // namespace
