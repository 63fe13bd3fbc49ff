// The documents tab in the program's window against the fake document
// server: walking the tree, the rights a tap meets, the listing time-out,
// and the document details with their one download at a time, failures,
// local names and previews. Pictures go under <build>/screenshots/documents/.
#include "DocumentsFixture.h"
#include "core/NotificationNames.h"
#include "core/UserTexts.h"
#include "platform/Files.h"
#include "platform/LocalizedStrings.h"
#include "screens/files/FilePreviewViewController.h"
#include "ui/UiTestSupport.h"

namespace {

using doctest::DocumentsTest;
using doctest::RecordingPreview;
using Texts = std::vector<std::string>;
using screens::DocDetailViewController;
using screens::DocumentsViewController;

using DocumentsTab = DocumentsTest;

TEST_F(DocumentsTab, WalksTheTreeDownloadsADocumentAndPreviewsIt) {
  DocumentsViewController* topLevel = openDocumentsTab();
  ASSERT_NE(topLevel, nullptr);
  EXPECT_EQ(titles(topLevel->tableView()), (Texts{"Public Document", "Personal Documents"}));
  EXPECT_EQ(topLevel->title().toStdString(), "Document");
  EXPECT_EQ(docServer.connectionCount(), 0u) << "the top level asks nothing";
  EXPECT_TRUE(screenshot("documents_top_level"));

  ASSERT_TRUE(tapRow("Public Document"));
  run(1);
  EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()), (Texts{"Handbooks"}));
  ASSERT_TRUE(tapRow("Handbooks"));
  run(1);
  EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()),
            (Texts{"Policies", "Board", "Welcome.txt", "Secret.pdf"}));
  EXPECT_EQ(noticeText(), "");
  EXPECT_TRUE(screenshot("documents_folder_with_locked_entry"));

  // The locked folder opens nothing and says so; so does the file without the right.
  ASSERT_TRUE(tapRow("Board"));
  EXPECT_EQ(top<DocumentsViewController>()->dodID(), "0100");
  EXPECT_EQ(noticeText(), "No permission to open the folder");
  run(2);
  ASSERT_TRUE(tapRow("Secret.pdf"));
  EXPECT_EQ(noticeText(), "No permission to download");
  EXPECT_EQ(top<DocDetailViewController>(), nullptr);
  run(2);

  ASSERT_TRUE(tapRow("Policies"));
  run(1);
  EXPECT_EQ(top<DocumentsViewController>()->title().toStdString(), "Policies");
  ASSERT_TRUE(tapRow("Travel.txt"));
  auto* details = top<DocDetailViewController>();
  ASSERT_NE(details, nullptr);
  EXPECT_EQ(details->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(details->bottomButton()->isEnabled());
  EXPECT_EQ(titles(details->tableView()).size(), 4u);
  EXPECT_TRUE(screenshot("document_details_before_download"));

  uitest::tap(details->bottomButton());
  EXPECT_EQ(details->buttonTitle().toStdString(), "Downloading");
  EXPECT_FALSE(details->bottomButton()->isEnabled());
  run(0.5);
  EXPECT_EQ(details->buttonTitle().toStdString(), "Preview file");
  EXPECT_TRUE(details->bottomButton()->isEnabled());
  EXPECT_EQ(noticeText(), "Downloaded successfully");
  EXPECT_EQ(platform::readWholeFile(docFolder() / "Travel.txt"), "Grüße aus dem Büro\n");
  run(1.5);
  EXPECT_TRUE(screenshot("document_details_after_download"));

  // The program's own preview shows the text from its converted copy.
  uitest::tap(details->bottomButton());
  run(0.5);
  auto* preview = top<screens::FilePreviewViewController>();
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->shownText().toStdString(), "Grüße aus dem Büro\n");
  EXPECT_EQ(preview->item().previewItemURL.toLocalFile().toStdString(),
            (*root.archive().absoluteFilePath() / "_Travel.txt").string());
  EXPECT_EQ(platform::readWholeFile(docFolder() / "Travel.txt"), "Grüße aus dem Büro\n");
  EXPECT_TRUE(screenshot("document_preview_text"));
}

TEST_F(DocumentsTab, PersonalSideShowsItsRootsUnderTheirNames) {
  openDocumentsTab();
  ASSERT_TRUE(tapRow("Personal Documents"));
  run(1);
  auto* level = top<DocumentsViewController>();
  EXPECT_EQ(titles(level->tableView()), (Texts{"Personal Documents"}));
  EXPECT_EQ(level->title().toStdString(), "Personal Documents");
}

TEST_F(DocumentsTab, RequestFailedShowsOnlyWhileTheListingIsAwaited) {
  openDocumentsTab();
  docServer.hold("DLRI");
  ASSERT_TRUE(tapRow("Public Document"));
  EXPECT_EQ(noticeText(), "Loading...");
  run(11);
  EXPECT_EQ(noticeText(), "Loading...");
  run(1);
  EXPECT_EQ(noticeText(), "Request failed");
  EXPECT_TRUE(titles(top<DocumentsViewController>()->tableView()).empty());
  run(2);

  // A listing that came in time leaves nothing for the timer to replace.
  back();
  docServer.release("DLRI");
  run(1);
  docServer.hold("DLSD");
  ASSERT_TRUE(tapRow("Public Document"));
  run(1);
  ASSERT_TRUE(tapRow("Handbooks"));
  run(4);
  EXPECT_EQ(noticeText(), "Loading...");
  docServer.release("DLSD");
  run(1);
  EXPECT_EQ(noticeText(), "");
  run(10);
  EXPECT_EQ(noticeText(), "");
}

// A listing whose connection ends says "Request failed" at once, not after
// the wait, on a folder's level and on a side's roots; opening the level
// again asks again.
TEST_F(DocumentsTab, ADroppedListingSaysRequestFailedAtOnceAndOpeningAgainAsksAgain) {
  struct Case {
    const char* what;
    Texts path;       // the rows walked before
    std::string row;  // the row whose level is dropped
    const char* verb;
    Texts rows;       // its rows once listed
  } cases[] = {
      {"a folder", {"Public Document", "Handbooks"}, "Policies", "DLSD", {"Annual report.pdf", "Travel.txt"}},
      {"the roots", {}, "Public Document", "DLRI", {"Handbooks"}},
  };
  openDocumentsTab();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(walk(c.path));
    run(1);
    docServer.hold(c.verb);
    ASSERT_TRUE(tapRow(c.row));
    EXPECT_EQ(noticeText(), "Loading...");
    const std::size_t asked = countReceived(c.verb);
    docServer.closeConnection();
    run(0.5);
    EXPECT_EQ(noticeText(), "Request failed");
    EXPECT_TRUE(titles(top<DocumentsViewController>()->tableView()).empty());
    EXPECT_TRUE(screenshot(QString("document_listing_dropped_") + c.verb));
    run(2);
    back();
    docServer.release(c.verb);
    ASSERT_TRUE(tapRow(c.row));
    run(1);
    EXPECT_EQ(countReceived(c.verb), asked + 1);
    EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()), c.rows);
    EXPECT_EQ(noticeText(), "");
    while (back()) {
    }
  }
}

// A document server that turns the login down: the level asking says so in
// one sentence naming the server's code, stops loading at once, and keeps
// the sentence once the notice has gone. A side's roots and a folder whose
// listing goes out on a new connection alike; a later login that the
// server takes lists as before.
TEST_F(DocumentsTab, ARefusedLoginIsNamedWithItsCodeAndTheLevelStopsLoading) {
  struct Case {
    const char* what;
    Texts path;       // walked while the server still takes the login
    std::string row;  // the level asked for once it refuses it
    Texts rows;       // its rows once the login is taken again
  } cases[] = {
      {"the roots", {}, "Public Document", {"Handbooks"}},
      {"a folder", {"Public Document", "Handbooks"}, "Policies", {"Annual report.pdf", "Travel.txt"}},
  };
  const std::string sentence = platform::localizedWithCode(core::texts::kDocumentLoginRefused, "1001");
  openDocumentsTab();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(walk(c.path));
    run(1);
    docServer.setAccount("Demo", "another password", "R1");
    docServer.closeConnection();
    run(0.5);
    ASSERT_TRUE(tapRow(c.row));
    EXPECT_EQ(noticeText(), sentence);
    auto* level = top<DocumentsViewController>();
    EXPECT_TRUE(titles(level->tableView()).empty());
    EXPECT_TRUE(screenshot(QString("document_login_refused_") + (c.path.empty() ? "roots" : "folder")));
    run(ui::ProgressNotice::kErrorSeconds + 0.5);
    EXPECT_EQ(noticeText(), "") << "loading has ended";
    EXPECT_EQ(level->tableView()->shownEmptyListText().toStdString(), sentence);
    run(12);
    EXPECT_EQ(noticeText(), "");

    back();
    docServer.setAccount("Demo", "s3cret", "R1");
    ASSERT_TRUE(tapRow(c.row));
    run(1);
    EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()), c.rows);
    EXPECT_EQ(top<DocumentsViewController>()->tableView()->shownEmptyListText(), "");
    while (back()) {
    }
  }
}

TEST_F(DocumentsTab, LateListingOfAFolderLeftBehindIsNotShownByAnother) {
  peer::FakeDocFolder forms;
  forms.objID = "0130";
  forms.name = "Forms";
  forms.ace = "17";
  docServer.addFolder("0100", forms);
  docServer.addFile("0130", file("0131", "Leave.doc", "leave form"));
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks"}));
  run(1);
  docServer.hold("DLSD");
  ASSERT_TRUE(tapRow("Policies"));
  back();
  ASSERT_TRUE(tapRow("Forms"));
  auto* formsLevel = top<DocumentsViewController>();
  ASSERT_EQ(formsLevel->dodID(), "0130");
  // What the visible level shows after each listing notice (observed after the screen's own handler).
  std::vector<Texts> shown;
  auto token = world.notifications.observe(core::notifications::kNotificationChildDocumentsListDoc,
                                           [&](const platform::Notification&) {
                                             shown.push_back(titles(formsLevel->tableView()));
                                           });
  docServer.release("DLSD");
  run(1);
  ASSERT_GE(shown.size(), 2u);
  for (const auto& rows : shown) EXPECT_NE(rows, (Texts{"Annual report.pdf", "Travel.txt"}));
  EXPECT_EQ(shown.back(), (Texts{"Leave.doc"}));
}

TEST_F(DocumentsTab, BlanksLeaveTheLocalName) {
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies", "Annual report.pdf"}));
  RecordingPreview preview;
  auto* details = top<DocDetailViewController>();
  ASSERT_NE(details, nullptr);
  uitest::tap(details->bottomButton());
  run(1);
  EXPECT_TRUE(std::filesystem::exists(docFolder() / "Annualreport.pdf"));
  EXPECT_FALSE(std::filesystem::exists(docFolder() / "Annual report.pdf"));
  EXPECT_EQ(details->buttonTitle().toStdString(), "Preview file");
  uitest::tap(details->bottomButton());
  ASSERT_EQ(preview.shown.size(), 1u);
  EXPECT_EQ(preview.shown[0].previewItemURL.toLocalFile().toStdString(), (docFolder() / "Annualreport.pdf").string());
  EXPECT_EQ(preview.shown[0].previewItemTitle.toStdString(), "Annual report.pdf");

  // Opened again later, it is found at once.
  back();
  ASSERT_TRUE(tapRow("Annual report.pdf"));
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
}

TEST_F(DocumentsTab, OneDocumentDownloadAtATimeInTheWholeClient) {
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies", "Annual report.pdf"}));
  docServer.hold("DDNF");
  uitest::tap(top<DocDetailViewController>()->bottomButton());
  run(0.5);
  back();
  ASSERT_TRUE(tapRow("Travel.txt"));
  auto* other = top<DocDetailViewController>();
  EXPECT_EQ(other->buttonTitle().toStdString(), "Download file");
  const std::size_t sent = countReceived("DDNF");
  uitest::tap(other->bottomButton());
  EXPECT_EQ(noticeText(), "The document is being downloaded,wait a moment");
  run(0.5);
  EXPECT_EQ(countReceived("DDNF"), sent);
  EXPECT_EQ(other->buttonTitle().toStdString(), "Download file");

  // Back at the first document its download still shows; once it ends the second may go.
  back();
  ASSERT_TRUE(tapRow("Annual report.pdf"));
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Downloading");
  docServer.release("DDNF");
  run(1);
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
  back();
  ASSERT_TRUE(tapRow("Travel.txt"));
  uitest::tap(top<DocDetailViewController>()->bottomButton());
  run(1);
  EXPECT_EQ(countReceived("DDNF"), sent + 1);
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
}

// A server that writes its folders' IDs its own way in the listings: each
// level still shows the listing it asked for.
TEST_F(DocumentsTab, ListingsFillTheLevelThatAskedWhateverIDTheyWrite) {
  docServer.listingObjID = [](const std::string& id) { return " " + id.substr(id.find_first_not_of('0')) + " "; };
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks"}));
  run(1);
  EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()),
            (Texts{"Policies", "Board", "Welcome.txt", "Secret.pdf"}));
  ASSERT_TRUE(tapRow("Policies"));
  run(1);
  EXPECT_EQ(titles(top<DocumentsViewController>()->tableView()), (Texts{"Annual report.pdf", "Travel.txt"}));
  EXPECT_EQ(noticeText(), "");
}

// A download the server never answers ends after a minute with its notice,
// and the next document downloads into its own file, never the first one's
// late answer.
TEST_F(DocumentsTab, ADownloadNeverAnsweredFailsAfterAMinute) {
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies", "Annual report.pdf"}));
  docServer.hold("DDNF");
  auto* details = top<DocDetailViewController>();
  uitest::tap(details->bottomButton());
  run(59);
  EXPECT_EQ(details->buttonTitle().toStdString(), "Downloading");
  run(1);
  EXPECT_EQ(noticeText(), "Downloaded failed (The document server did not answer)");
  EXPECT_EQ(details->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(details->bottomButton()->isEnabled());
  EXPECT_TRUE(screenshot("document_download_not_answered"));
  docServer.release("DDNF");
  run(2);
  back();
  ASSERT_TRUE(tapRow("Travel.txt"));
  uitest::tap(top<DocDetailViewController>()->bottomButton());
  run(1);
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
  EXPECT_EQ(platform::readWholeFile(docFolder() / "Travel.txt"), "Grüße aus dem Büro\n");
  EXPECT_FALSE(std::filesystem::exists(docFolder() / "Annualreport.pdf"));
}

TEST_F(DocumentsTab, ServerErrorShowsTheReasonAndOffersTheDownloadAgain) {
  peer::FakeDocFile broken = file("0113", "Broken.pdf", "x");
  broken.errorCode = "23";
  docServer.addFile("0110", broken);
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies", "Broken.pdf"}));
  auto* details = top<DocDetailViewController>();
  uitest::tap(details->bottomButton());
  run(0.5);
  const std::string notice = noticeText();
  EXPECT_EQ(notice, "Download failed,the reason for the error::23");
  EXPECT_EQ(notice.substr(notice.size() - 3), ":23");
  EXPECT_EQ(details->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(details->bottomButton()->isEnabled());
  EXPECT_TRUE(core::DocumentManager::sharedManager().downloadDocumentFileID().empty());
}

TEST_F(DocumentsTab, DocumentsWhoseNamesCollideNeverShowEachOthersFile) {
  docServer.addFile("0110", file("0114", "a b.pdf", "first document"));
  docServer.addFile("0110", file("0115", "ab.pdf", "second document"));
  openDocumentsTab();
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies", "a b.pdf"}));
  uitest::tap(top<DocDetailViewController>()->bottomButton());
  run(1);
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
  back();
  ASSERT_TRUE(tapRow("ab.pdf"));
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Download file")
      << "the file on disk is the other document's";
  uitest::tap(top<DocDetailViewController>()->bottomButton());
  run(1);
  EXPECT_EQ(platform::readWholeFile(docFolder() / "ab.pdf"), "second document");
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
  back();
  ASSERT_TRUE(tapRow("a b.pdf"));
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Download file");
}

// Names as long as the file system takes (255 bytes), and longer: a longer
// one is kept cut at a character, its extension kept, and so is the
// converted copy a text's preview makes; each downloads and previews. A
// document an earlier version downloaded under a name that fits is found.
TEST_F(DocumentsTab, LongNamesDownloadAndPreview) {
  std::string chinese;
  for (int i = 0; i < 84; ++i) chinese += "报";
  const std::string longChinese = chinese + ".docx";             // 257 bytes
  const std::string longAscii = std::string(246, 'r') + ".docx";  // 251 bytes
  const std::string longText = std::string(251, 't') + ".txt";    // 255 bytes; "_" and it: 256
  ASSERT_EQ(longChinese.size(), 257u);
  docServer.addFile("0110", file("0116", longChinese, "chinese document"));
  docServer.addFile("0110", file("0117", longAscii, "ascii document"));
  docServer.addFile("0110", file("0118", longText, "a text\n"));
  // Downloaded before: a name of 241 bytes, recorded as the program records it.
  const std::string earlier = std::string(236, 'e') + ".docx";
  docServer.addFile("0110", file("0119", earlier, "earlier document"));
  openDocumentsTab();
  ASSERT_TRUE(platform::writeFileAtomically(docFolder() / earlier, "earlier document"));
  data::Attachment recorded;
  recorded.attachmentGuid = std::string("0119");
  recorded.attachmentName = earlier;
  recorded.isDocFile = true;
  ASSERT_TRUE(root.dao().addDownloadedDocument(recorded));
  ASSERT_TRUE(walk({"Public Document", "Handbooks", "Policies"}));
  RecordingPreview preview;

  struct Case {
    std::string name, local, previewed, bytes;
  };
  const std::string fileFolder = root.archive().absoluteFilePath()->string();
  const std::vector<Case> cases = {
      {longChinese, chinese.substr(0, 83 * 3) + ".docx", "", "chinese document"},
      {longAscii, longAscii, "", "ascii document"},
      {longText, longText, fileFolder + "/_" + std::string(250, 't') + ".txt", "a text\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.size());
    ASSERT_TRUE(tapRow(c.name));
    auto* details = top<DocDetailViewController>();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->buttonTitle().toStdString(), "Download file");
    uitest::tap(details->bottomButton());
    run(0.5);
    EXPECT_EQ(noticeText(), "Downloaded successfully");
    run(1);
    EXPECT_EQ(platform::readWholeFile(docFolder() / c.local), c.bytes);
    EXPECT_EQ(details->buttonTitle().toStdString(), "Preview file");
    uitest::tap(details->bottomButton());
    run(1);
    ASSERT_FALSE(preview.shown.empty());
    const std::string shown = preview.shown.back().previewItemURL.toLocalFile().toStdString();
    EXPECT_EQ(shown, c.previewed.empty() ? (docFolder() / c.local).string() : c.previewed);
    EXPECT_TRUE(platform::readWholeFile(shown));
    back();
    // Opened again, it is found at once.
    ASSERT_TRUE(tapRow(c.name));
    EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
    back();
  }
  ASSERT_TRUE(tapRow(earlier));
  EXPECT_EQ(top<DocDetailViewController>()->buttonTitle().toStdString(), "Preview file");
  EXPECT_EQ(countReceived("DDNF"), 3u) << "the earlier download is not fetched again";
}

}  // namespace

