// The file download screens and the folder list in the program's window
// against the fake file server: the button through a download, a dropped
// connection and its continuation, local copies found where the file
// client writes them, and a folder message's levels. Pictures go under
// <build>/screenshots/documents/.
#include "DocumentsFixture.h"
#include "core/FileTransfers.h"
#include "core/ShownText.h"
#include "core/NotificationNames.h"
#include "data/Attachment.h"
#include "data/QZDAO.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListCell.h"
#include "screens/files/AttachmentListlViewController.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/GroupShareFileDetailViewController.h"
#include "screens/files/RadialProgressView.h"
#include "ui/AlertView.h"
#include "ui/Label.h"
#include "ui/UiTestSupport.h"

namespace {

using Texts = std::vector<std::string>;
using doctest::RecordingPreview;
using screens::AttachmentDetailViewController;
using screens::AttachmentListlViewController;
using screens::FileDetailScreen;
using screens::GroupShareFileDetailViewController;

// Byte i is (i × 7 + i / 251) mod 256, so i = 1 gives 7 and i = 251 gives 1758 mod 256 = 222. The
// i / 251 term keeps the sequence from repeating every 256 bytes, so a copy resumed at a wrong
// offset no longer compares equal.
std::string patterned(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

class FileScreens : public doctest::DocumentsTest {
 protected:
  FileScreens() {
    files.listen(world.network, "127.0.0.1", 6663);
    logIn();
  }
  // Pushes a screen on the documents tab's stack and shows it.
  template <typename T>
  T* show(T* screen) {
    window.mainScreen()->setSelectedIndex(2);
    stack()->pushViewController(screen, false);
    run(0.5);
    return screen;
  }
  // The screen is given the stored name as guid, underscore, name (e.g. "G7_plan.pdf") and the
  // size as text.
  AttachmentDetailViewController* attachment(const std::string& guid, const std::string& name,
                                             const std::string& size) {
    return show(new AttachmentDetailViewController(guid, guid + "_" + name, size, world.notifications));
  }
  std::filesystem::path fileFolder() { return *root.archive().absoluteFilePath(); }
  // Returns the finished copy under the name the file client writes, or "" when there is none, so
  // an empty copy also reads as "".
  std::string local(const std::string& guid, const std::string& name) {
    return platform::readWholeFile(fileFolder() / core::FileTransfers::downloadFileName(guid, name)).value_or("");
  }
  // What a download cut short left of the file.
  std::string part(const std::string& guid) {
    return platform::readWholeFile(core::FileTransfers::partFilePath(fileFolder(), guid)).value_or("");
  }
  // Returns the fpointer of each "fstart" command in arrival order, or "" where it is missing. It
  // is the offset the client asked the server to start from.
  std::vector<std::string> fstartPointers() const {
    std::vector<std::string> out;
    for (const auto& command : files.received)
      if (command.GetParam(0) == "fstart") out.push_back(command.GetProp("fpointer").value_or(""));
    return out;
  }
  bool screenshotOf(const QString& name) { return screenshot(name); }
  // Returns the names of visible rows only, as the cells show them.
  static Texts titlesOf(AttachmentListlViewController* list) {
    Texts out;
    for (const auto& path : list->tableView()->indexPathsForVisibleRows())
      if (auto* cell = qobject_cast<screens::AttachmentListCell*>(list->tableView()->cellForRowAtIndexPath(path)))
        out.push_back(cell->filename().toStdString());
    return out;
  }

  peer::FakeFileServer files;
};

// 20000 patterned bytes go out in 1000-byte pieces and the connection drops after 8500 bytes, so
// the part ends up more than 0 and fewer than 20000 bytes.
TEST_F(FileScreens, DownloadIsInterruptedContinuesAndCompletesByteForByte) {
  const std::string bytes = patterned(20000);
  files.putFile("G7", "plan.pdf", bytes);
  files.pieceSize = 1000;
  auto* screen = attachment("G7", "plan.pdf", "20000");
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(screenshotOf("attachment_not_downloaded"));

  files.dropNextConnectionAfterSent(8500);
  uitest::tap(screen->bottomButton());
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Downloading");
  run(1);
  // Nothing under the file's name: what came is the part, which the ring shows.
  EXPECT_FALSE(std::filesystem::exists(fileFolder() / core::FileTransfers::downloadFileName("G7", "plan.pdf")));
  const std::size_t partial = part("G7").size();
  ASSERT_GT(partial, 0u);
  ASSERT_LT(partial, bytes.size());
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  EXPECT_TRUE(screen->bottomButton()->isEnabled());
  run(2);
  EXPECT_TRUE(screenshotOf("attachment_partial_copy"));

  // Opened again, the partial copy offers the continuation with its share on the ring.
  stack()->popViewController(false);
  run(0.5);
  // The reopened screen reads the part from disk. The ring's counter equals the part's size and
  // its total equals the 20000 given to the screen.
  screen = attachment("G7", "plan.pdf", "20000");
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  EXPECT_TRUE(screen->radialView()->isVisible());
  EXPECT_EQ(screen->radialView()->progressCounter(), partial);
  EXPECT_EQ(screen->radialView()->progressTotal(), 20000u);

  // Continuing sends fstart with the part's size as its pointer. The finished copy then matches
  // byte for byte, the part file is removed and the button turns to the preview.
  uitest::tap(screen->bottomButton());
  run(2);
  ASSERT_FALSE(fstartPointers().empty());
  EXPECT_EQ(fstartPointers().back(), std::to_string(partial));
  EXPECT_EQ(local("G7", "plan.pdf"), bytes);
  EXPECT_FALSE(std::filesystem::exists(core::FileTransfers::partFilePath(fileFolder(), "G7")));
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file");
  EXPECT_FALSE(screen->radialView()->isVisible());
  EXPECT_TRUE(screenshotOf("attachment_downloaded"));
}

// A copy an earlier version left short under the file's name is no file:
// it offers the continuation, resumed from its size, and is never previewed.
TEST_F(FileScreens, PartialCopyResumesAtItsSizeAndOtherFilesProgressIsIgnored) {
  // 40 of 100 bytes stand under the file's final name, so the ring shows 40 / 100 = 0.4.
  files.putFile("G1", "a.bin", patterned(100));
  ASSERT_TRUE(platform::makeFolders(fileFolder()));
  ASSERT_TRUE(platform::writeFileAtomically(fileFolder() / "G1_a.bin", patterned(100).substr(0, 40)));
  RecordingPreview preview;
  auto* screen = attachment("G1", "a.bin", "100");
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  EXPECT_DOUBLE_EQ(screen->radialView()->fraction(), 0.4);

  // Progress posted for another guid leaves this screen's title and ring as they were.
  world.notifications.post(core::notifications::kNoticationFileGettingData,
                           std::map<std::string, std::uint64_t>{{"OTHER", 90}});
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  EXPECT_DOUBLE_EQ(screen->radialView()->fraction(), 0.4);

  // The stalled server takes the request but sends no data. The title stays "Downloading" and
  // fstart asks to start at byte 40.
  files.stallDownloads = true;
  uitest::tap(screen->bottomButton());
  run(1);
  EXPECT_EQ(fstartPointers(), (std::vector<std::string>{"40"}));
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Downloading");
  EXPECT_TRUE(screenshotOf("attachment_downloading"));
  EXPECT_TRUE(preview.shown.empty());

  // Cut before a byte came; the screen opened anew still offers the continuation.
  files.closeClient();
  run(1);
  stack()->popViewController(false);
  run(0.5);
  // Reopened after the cut, the screen still finds 40 bytes on disk and offers the continuation at
  // 0.4. Unstalled, the second request also starts at 40 and completes the file.
  screen = attachment("G1", "a.bin", "100");
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  EXPECT_DOUBLE_EQ(screen->radialView()->fraction(), 0.4);
  files.stallDownloads = false;
  uitest::tap(screen->bottomButton());
  run(2);
  EXPECT_EQ(fstartPointers().back(), "40");
  EXPECT_EQ(local("G1", "a.bin"), patterned(100));
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file");
  EXPECT_TRUE(preview.shown.empty());
}

// A file whose completed download recorded the server's size, smaller than
// the size the message gave: its copy is the whole file, previewed at once
// and never offered or asked for again.
TEST_F(FileScreens, ACopyOfTheRecordedSizeIsWholeWhateverSizeTheMessageGave) {
  // The copy is 20000 bytes, the stored record says 20000 and the message says 30000. The stored
  // size is the one compared, so the copy counts as whole.
  const std::string bytes = patterned(20000);
  files.putFile("GR", "notes.pdf", bytes);
  ASSERT_TRUE(platform::makeFolders(fileFolder()));
  ASSERT_TRUE(platform::writeFileAtomically(fileFolder() / core::FileTransfers::downloadFileName("GR", "notes.pdf"),
                                            bytes));
  data::Attachment listed;
  listed.attachmentGuid = "GR";
  listed.attachmentName = "notes.pdf";
  listed.attachmentSize = "20000";
  ASSERT_TRUE(root.dao().addAttachmentWith(listed));
  RecordingPreview preview;
  auto* screen = attachment("GR", "notes.pdf", "30000");
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file");
  EXPECT_FALSE(screen->radialView()->isVisible());
  uitest::tap(screen->bottomButton());
  run(1);
  EXPECT_EQ(preview.shown.size(), 1u);
  // Previewing reads only the local copy, and no command reaches the server.
  EXPECT_TRUE(files.received.empty()) << "nothing asked of the file server";
  EXPECT_EQ(local("GR", "notes.pdf"), bytes);
}

TEST_F(FileScreens, SizeLimitAndMissingCopies) {
  // 104857600 is 100 × 1024 × 1024. Exactly that size may be downloaded, while one byte more
  // disables the button and shows the over-limit text.
  auto* atLimit = attachment("GL", "big.iso", "104857600");
  EXPECT_EQ(atLimit->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(atLimit->bottomButton()->isEnabled());
  auto* overLimit = attachment("GM", "bigger.iso", "104857601");
  EXPECT_EQ(overLimit->buttonTitle().toStdString(), "The file size is greater than 100MB，which can’t be downloaded");
  EXPECT_FALSE(overLimit->bottomButton()->isEnabled());
  EXPECT_TRUE(screenshotOf("attachment_too_large"));

  // A file of no known size without a copy is downloaded, never "previewed".
  files.putFile("G0", "empty.txt", "");
  RecordingPreview preview;
  // An empty size with no copy offers the download; tapping sends fget and never previews.
  auto* unknown = attachment("G0", "empty.txt", "");
  EXPECT_EQ(unknown->buttonTitle().toStdString(), "Download file");
  uitest::tap(unknown->bottomButton());
  run(1);
  EXPECT_TRUE(preview.shown.empty());
  bool asked = false;
  for (const auto& command : files.received) asked = asked || command.GetParam(0) == "fget";
  EXPECT_TRUE(asked);
}

TEST_F(FileScreens, RefusedInformationLeavesTheButtonReadyAgain) {
  // The server refuses GX. After the alert is dismissed the button is back to "Download file" and
  // enabled, so the download can be tried again.
  files.refuseDownload("GX", std::string("1"));
  auto* screen = attachment("GX", "gone.doc", "10");
  uitest::tap(screen->bottomButton());
  run(1);
  auto alerts = ui::AlertView::visibleAlerts();
  ASSERT_FALSE(alerts.empty());
  EXPECT_EQ(alerts.back()->message().toStdString(), "The downloading isn’t supported now");
  alerts.back()->tapButtonAtIndex(0);
  run(0.5);
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Download file");
  EXPECT_TRUE(screen->bottomButton()->isEnabled());
}

TEST_F(FileScreens, LocalNamesStayInsideTheFileFolder) {
  // Each name tries to climb out of the file folder or name a path elsewhere, yet the local path's
  // parent must still be the folder itself.
  for (const std::string name : {"../../evil.txt", "..", "a/b\\c.txt", "/etc/passwd"}) {
    AttachmentDetailViewController screen("G9", "G9_" + name, "5", world.notifications);
    const auto path = screen.localCopyPath();
    ASSERT_TRUE(path) << name;
    EXPECT_EQ(path->parent_path(), fileFolder()) << name;
  }
}

// The group screen takes the group attachment and "88" as arguments. 5000 bytes in 500-byte
// pieces, cut after 2200, leave the continuation offered with the button enabled, and the next tap
// completes the file.
TEST_F(FileScreens, BothTwinsOfferTheContinuationAfterAConnectionLoss) {
  files.putFile("G5", "team.txt", patterned(5000));
  files.pieceSize = 500;
  auto attach = std::make_shared<data::GroupAttachment>();
  attach->groupAttachGuid = "G5";
  attach->groupAttachName = "team.txt";
  attach->groupAttachSize = "5000";
  attach->groupAttachSendName = "Li";
  auto* group = show(new GroupShareFileDetailViewController(attach, "88", world.notifications));
  EXPECT_EQ(group->buttonTitle().toStdString(), "Download file");
  files.dropNextConnectionAfterSent(2200);
  uitest::tap(group->bottomButton());
  run(1);
  EXPECT_EQ(group->buttonTitle().toStdString(), "Continue download");
  EXPECT_TRUE(group->bottomButton()->isEnabled());
  EXPECT_TRUE(screenshotOf("group_file_after_connection_loss"));
  run(1);  // the failure notice has gone
  uitest::tap(group->bottomButton());
  run(2);
  EXPECT_EQ(local("G5", "team.txt"), patterned(5000));
  EXPECT_EQ(group->buttonTitle().toStdString(), "Preview file");
}

// The same text is stored once as UTF-8 and once as GB18030. After each download the preview shows
// it decoded to the same string, titled with the name without the guid prefix.
TEST_F(FileScreens, TextFilesPreviewAsTheirTextWhateverTheirEncoding) {
  const std::string text = "Grüße café 季度报告";
  files.putFile("GU", "a.txt", text);
  files.putFile("GB", "a.txt", platform::utf8ToGb18030(text));
  for (const std::string guid : {"GU", "GB"}) {
    auto* screen = attachment(guid, "a.txt", std::to_string(files.file(guid)->data.size()));
    // The first tap downloads. The second tap, once the title reads "Preview file", opens the
    // preview screen.
    uitest::tap(screen->bottomButton());
    run(1);
    ASSERT_EQ(screen->buttonTitle().toStdString(), "Preview file") << guid;
    run(1.5);  // the success notice has gone
    uitest::tap(screen->bottomButton());
    run(0.5);
    auto* preview = top<screens::FilePreviewViewController>();
    ASSERT_NE(preview, nullptr) << guid;
    EXPECT_EQ(preview->shownText().toStdString(), text) << guid;
    EXPECT_EQ(preview->item().previewItemTitle.toStdString(), "a.txt");
    stack()->popToRootViewController(false);
    run(0.5);
  }
}

// A file or folder named with 1 MiB: the detail screen's name and the
// folder list's rows show the name's bounded part, with the file's icon.
TEST_F(FileScreens, NamesOfAMebibyteShowTheirBoundedPart) {
  // The name is 1048576 'f' characters plus ".pdf". The label shows at most kShownNameUnits units,
  // keeping the start and the extension, and stays a few lines high inside the screen, while
  // fileName() keeps the full "G9_" name.
  const std::string name = std::string(1u << 20, 'f') + ".pdf";
  auto* detail = attachment("G9", name, "2048");
  auto* nameLabel = detail->findChild<ui::Label*>("fileName");
  ASSERT_NE(nameLabel, nullptr);
  const QString shown = nameLabel->text();
  EXPECT_LE(shown.size(), static_cast<qsizetype>(core::kShownNameUnits));
  EXPECT_TRUE(shown.startsWith("ffff"));
  EXPECT_TRUE(shown.endsWith(".pdf"));
  EXPECT_LT(nameLabel->height(), 200) << "a few lines beside the icon";
  EXPECT_LE(nameLabel->geometry().right(), detail->width()) << "within the screen";
  EXPECT_TRUE(nameLabel->showsWholeText()) << "the part shows whole";
  EXPECT_EQ(detail->fileName(), "G9_" + name) << "the file keeps its whole name";
  EXPECT_TRUE(screenshotOf("file_detail_long_name"));
  stack()->popToRootViewController(false);
  run(0.5);

  auto message = std::make_shared<data::Message>();
  message->msgType = data::MsgTypeFolder;
  message->attachmentType = "2";
  // Row 0 is the long file name and row 1 is a folder whose name is 1 MiB of 'd'. Each title is
  // bounded and carries the cut mark, and the file's title keeps ".pdf".
  message->content = "H\n" + name + ";G1\n" + std::string(1u << 20, 'd') + "\\x.txt;G2\nT";
  auto* list = show(new AttachmentListlViewController(message, world.notifications));
  const Texts titles = titlesOf(list);
  ASSERT_EQ(titles.size(), 2u);
  for (const std::string& title : titles) {
    EXPECT_LE(QString::fromStdString(title).size(), static_cast<qsizetype>(core::kShownNameUnits));
    EXPECT_NE(title.find("\xE2\x80\xA6"), std::string::npos) << "marked as cut";
  }
  EXPECT_TRUE(titles[0].ends_with(".pdf"));
}

TEST_F(FileScreens, FolderMessageOpensItsLevelsAndItsFiles) {
  auto message = std::make_shared<data::Message>();
  message->msgType = data::MsgTypeFolder;
  message->attachmentType = "2";
  message->attachmentSize = "2048";
  // There are three entries: report.doc at the top level, x.txt in A and y.txt in A\B. The top
  // level lists the file and then the folder A.
  message->content = "H\nreport.doc;G1\nA\\x.txt;G2\nA\\B\\y.txt;G3\nT";
  auto* list = show(new AttachmentListlViewController(message, world.notifications));
  EXPECT_EQ(titlesOf(list), (Texts{"report.doc", "A"}));
  EXPECT_TRUE(screenshotOf("folder_list"));

  // Tapping row 1 pushes level A as a new list, holding its file x.txt and its folder B.
  list->tapBtnClick(1);
  run(0.5);
  auto* inner = top<AttachmentListlViewController>();
  ASSERT_NE(inner, list);
  EXPECT_EQ(titlesOf(inner), (Texts{"x.txt", "B"}));
  // Row 0 of level A opens G2's details under the name "G2_x.txt" with an empty size.
  inner->tapBtnClick(0);
  run(0.5);
  auto* detail = top<AttachmentDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileID(), "G2");
  EXPECT_EQ(detail->fileName(), "G2_x.txt");
  EXPECT_EQ(detail->fileSize(), "");

  stack()->popToRootViewController(false);
  run(0.5);
  // A new list of the same message, whose row 0 opens report.doc.
  list = show(new AttachmentListlViewController(message, world.notifications));
  list->tapBtnClick(0);
  run(0.5);
  detail = top<AttachmentDetailViewController>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->fileName(), "G1_report.doc");
  // The message's size is the whole folder's: a file of it has none of its own.
  EXPECT_EQ(detail->fileSize(), "");
}

}  // namespace
