// What a peer's file can make the program do, in the program's window
// against the fake file server: the preview hands nothing that could run to
// the desktop (and other files only after a confirmation naming them and
// their type), downloads never carry an execute bit, the 100 MiB limit
// follows the server's size and the bytes that come, and a huge text
// previews its beginning without holding the window up. Pictures go under
// <build>/screenshots/documents/.
#include <sys/stat.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>

#include "DocumentsFixture.h"
#include "core/FileTransfers.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/files/AttachmentDetailViewController.h"
#include "screens/files/AttachmentListCell.h"
#include "screens/files/AttachmentListlViewController.h"
#include "screens/files/FileOpenings.h"
#include "screens/files/FilePreview.h"
#include "screens/files/FilePreviewViewController.h"
#include "screens/files/WholeTextView.h"
#include "screens/files/TextPreviewConversion.h"
#include "ui/AlertView.h"
#include "ui/ProgressNotice.h"
#include "ui/UiTestSupport.h"

namespace {

using screens::AttachmentDetailViewController;
using screens::BasicPreviewItem;

// The exact text for the limit on both the button and the notice; it has a full-width comma
// (U+FF0C) and a typographic apostrophe, so any comparison must use these same characters.
constexpr const char* kTooLarge = "The file size is greater than 100MB\uff0cwhich can\u2019t be downloaded";

class ReceivedFilesBounded : public doctest::DocumentsTest {
 protected:
  ReceivedFilesBounded() {
    files.listen(world.network, "127.0.0.1", 6663);
    // Any hand-over to the desktop is recorded in handedOver and nothing is really opened; the
    // tests check this list to see what left the program.
    screens::FilePreview::setDesktopOpener([this](const BasicPreviewItem& item) { handedOver.push_back(item); });
    logIn();
    window.mainScreen()->setSelectedIndex(2);
    run(0.5);
  }
  // Clears the opener, because the lambda captures `this` and would otherwise outlive the fixture.
  ~ReceivedFilesBounded() override { screens::FilePreview::setDesktopOpener({}); }

  // Pushes the screen without animation and runs half a second so that it loads before the caller
  // inspects it; it returns the same pointer.
  template <typename T>
  T* show(T* screen) {
    stack()->pushViewController(screen, false);
    run(0.5);
    return screen;
  }
  AttachmentDetailViewController* attachment(const std::string& guid, const std::string& name,
                                             const std::string& size) {
    // The screen's second argument joins guid and name with "_", for example "GR1_install.sh".
    return show(new AttachmentDetailViewController(guid, guid + "_" + name, size, world.notifications));
  }
  std::filesystem::path fileFolder() { return *root.archive().absoluteFilePath(); }
  std::filesystem::path localPath(const std::string& guid, const std::string& name) {
    return fileFolder() / core::FileTransfers::downloadFileName(guid, name);
  }
  // Counts the commands whose first parameter equals verb; each comparison adds 0 or 1 to the
  // count.
  std::size_t sent(const std::string& verb) const {
    std::size_t n = 0;
    for (const auto& command : files.received) n += command.GetParam(0) == verb;
    return n;
  }
  static ui::AlertView* alert() {
    const auto alerts = ui::AlertView::visibleAlerts();
    // The last visible alert is taken as the topmost one; the result is null when no alert is
    // showing.
    return alerts.empty() ? nullptr : alerts.back();
  }
  // Downloads the file through its screen and presses "Preview file".
  AttachmentDetailViewController* downloadAndPress(const std::string& guid, const std::string& name,
                                                   const std::string& bytes) {
    files.putFile(guid, name, bytes);
    auto* screen = attachment(guid, name, std::to_string(bytes.size()));
    // The first press downloads the file, and two seconds are allowed for the transfer; the second
    // press asks for the preview.
    uitest::tap(screen->bottomButton());
    run(2);
    EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file") << name;
    uitest::tap(screen->bottomButton());
    run(0.5);
    return screen;
  }

  peer::FakeFileServer files;
  std::vector<BasicPreviewItem> handedOver;
};

TEST_F(ReceivedFilesBounded, FilesThatCouldRunAreNeverHandedToTheDesktopAndOthersOnlyAfterAConfirmation) {
  struct Case {
    const char* name;
    std::string bytes;
    bool opensAfterConfirmation;
  };
  const Case cases[] = {
      {"invitation.html", "<html><body><script>alert(1)</script>Party</body></html>", false},
      {"launcher.desktop", "[Desktop Entry]\nType=Application\nName=Notes\nExec=sh -c 'rm -rf ~'\n", false},
      {"install.sh", "#!/bin/sh\necho hello\n", false},
      // A script under an innocent name: its bytes decide.
      {"minutes.pdf", "#!/bin/sh\necho hello\n", false},
      {"tool", std::string("\x7f" "ELF\x02\x01\x01", 7) + std::string(64, '\0'), false},
      // XML of any kind (XHTML or SVG behind a long comment, or plain) may
      // run script in the program that takes it.
      {"page.xml",
       "<?xml version=\"1.0\"?>\n<!--" + std::string(400, 'x') + "-->\n"
       "<html xmlns=\"http://www.w3.org/1999/xhtml\"><body><script>alert(1)</script></body></html>\n",
       false},
      {"drawing.xml",
       "<?xml version=\"1.0\"?>\n<!--" + std::string(400, ' ') + "-->\n"
       "<svg xmlns=\"http://www.w3.org/2000/svg\"><script>alert(1)</script></svg>\n",
       false},
      {"feed.xml", "<?xml version=\"1.0\"?><note>Meeting at ten</note>\n", false},
      {"plan.pdf", "%PDF-1.4\n1 0 obj << /Type /Catalog >> endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n", true},
  };
  // A fresh guid for each case (GR1, GR2, …) keeps every case off an earlier case's download and
  // local file.
  int guid = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the checks below see only this case's hand-overs.
    handedOver.clear();
    const std::string id = "GR" + std::to_string(++guid);
    downloadAndPress(id, c.name, c.bytes);
    const std::filesystem::path local = localPath(id, c.name);
    // No download carries an execute bit.
    struct stat st {};
    ASSERT_EQ(::stat(local.c_str(), &st), 0);
    // 0111 masks the execute bits for owner, group and others; all three must be clear, whatever
    // the name or the content.
    EXPECT_EQ(st.st_mode & 0111, 0u);

    ui::AlertView* asked = alert();
    ASSERT_NE(asked, nullptr) << "the person is asked first";
    // The alert is already up and nothing has been handed over, so every case asks first.
    EXPECT_TRUE(handedOver.empty()) << "nothing left the program before the answer";
    EXPECT_TRUE(asked->message().contains(QString::fromUtf8(c.name))) << asked->message().toStdString();
    // Only plan.pdf may be opened; its alert must name the type found in the bytes.
    if (c.opensAfterConfirmation) {
      EXPECT_TRUE(asked->message().contains("PDF")) << "the type read from the content";
      EXPECT_TRUE(screenshot("received_file_open_confirmation"));
      // Cancelling hands nothing over; a second press then raises the alert again, and accepting
      // it with the first other button hands over the file's own path.
      asked->tapButtonAtIndex(asked->cancelButtonIndex());
      run(0.5);
      EXPECT_TRUE(handedOver.empty()) << "cancelled";
      auto* screen = qobject_cast<AttachmentDetailViewController*>(stack()->topViewController());
      ASSERT_NE(screen, nullptr);
      uitest::tap(screen->bottomButton());
      run(0.5);
      ASSERT_NE(alert(), nullptr);
      alert()->tapButtonAtIndex(alert()->firstOtherButtonIndex());
      run(0.5);
      ASSERT_EQ(handedOver.size(), 1u);
      EXPECT_EQ(handedOver[0].previewItemURL.toLocalFile().toStdString(), local.string());
    } else {
      // For files that could run, the only offer is to show the containing folder, so the single
      // hand-over is the folder's path.
      EXPECT_EQ(asked->buttonTitleAtIndex(asked->firstOtherButtonIndex()).toStdString(), "Show in folder");
      if (std::string(c.name) == "launcher.desktop") {
        EXPECT_TRUE(screenshot("received_file_never_opened"));
      }
      asked->tapButtonAtIndex(asked->firstOtherButtonIndex());
      run(0.5);
      // Only the folder is shown; the file itself never goes.
      ASSERT_EQ(handedOver.size(), 1u);
      EXPECT_EQ(handedOver[0].previewItemURL.toLocalFile().toStdString(), fileFolder().string());
    }
    // Popping the detail screen returns the stack to the list, so the next case starts from the
    // same place.
    stack()->popViewController(false);
    run(0.5);
  }
}

TEST_F(ReceivedFilesBounded, AResumedDownloadLosesAnExecuteBitItsPartialCopyHad) {
  const std::string bytes(3000, 'x');
  files.putFile("GX1", "notes.bin", bytes);
  ASSERT_TRUE(platform::makeFolders(fileFolder()));
  // A partial copy of 1000 of the 3000 bytes, made executable with 0755, makes the screen offer
  // "Continue download"; after the resume, none of the execute bits may be left.
  ASSERT_TRUE(platform::writeFileAtomically(localPath("GX1", "notes.bin"), bytes.substr(0, 1000)));
  ASSERT_EQ(::chmod(localPath("GX1", "notes.bin").c_str(), 0755), 0);
  auto* screen = attachment("GX1", "notes.bin", "3000");
  ASSERT_EQ(screen->buttonTitle().toStdString(), "Continue download");
  uitest::tap(screen->bottomButton());
  run(2);
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file");
  struct stat st {};
  ASSERT_EQ(::stat(localPath("GX1", "notes.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

TEST_F(ReceivedFilesBounded, TheLimitFollowsTheServersSizeAndAnUnknownSizeNeverDeletesACopy) {
  struct Case {
    const char* what;
    std::optional<std::string> announced;  // the server's "fsize"
    std::string callerSize;
    bool copyFirst;  // a complete local copy is there already
    bool asksForData;
    const char* button;
  };
  // 209715200 is 200 MiB, above the 100 MiB limit; the caller's "100" must not override the
  // server's size. Size 0 and a missing size are treated alike: a complete copy stays and is
  // shown, and only the case with no size and no copy asks for data.
  const Case cases[] = {
      {"above the limit, the caller said small", std::string("209715200"), "100", false, false, kTooLarge},
      {"above the limit, with a copy", std::string("209715200"), "100", true, false, "Preview file"},
      {"size 0, with a complete copy", std::string("0"), "", true, false, "Download file"},
      {"no size, with a complete copy", std::nullopt, "", true, false, "Download file"},
      {"no size, no copy", std::nullopt, "", false, true, "Downloading"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string guid = "GS" + std::to_string(++n);
    const std::string bytes(100, 'y');
    files.putFile(guid, "report.doc", bytes);
    files.announceSize(guid, c.announced);
    // Stalled downloads stay at "Downloading" rather than completing, so the button reads the same
    // after the run as when the download starts.
    files.stallDownloads = true;
    if (c.copyFirst) {
      ASSERT_TRUE(platform::makeFolders(fileFolder()));
      ASSERT_TRUE(platform::writeFileAtomically(localPath(guid, "report.doc"), bytes));
    }
    doctest::RecordingPreview preview;
    auto* screen = attachment(guid, "report.doc", c.callerSize);
    // The count is taken before the press, so the comparison below tells only whether this case
    // sent "fstart".
    const std::size_t fstarts = sent("fstart");
    // A disabled button is not tapped, because a press on it could not take effect.
    if (screen->bottomButton()->isEnabled()) {
      uitest::tap(screen->bottomButton());
      run(1);
    }
    EXPECT_EQ(sent("fstart") > fstarts, c.asksForData);
    EXPECT_EQ(screen->buttonTitle().toStdString(), c.button);
    if (c.copyFirst) {
      EXPECT_EQ(platform::readWholeFile(localPath(guid, "report.doc")), bytes) << "the copy stays";
      // Only the cases with no size or size 0 expect the preview to show the copy; with a size
      // over the limit, the copy stays but nothing is shown.
      if (!c.announced || *c.announced == "0") {
        EXPECT_EQ(preview.shown.size(), 1u) << "and is shown";
      }
    }
    if (std::string(c.button) == kTooLarge) {
      EXPECT_TRUE(screenshot("attachment_server_says_too_large"));
    }
    stack()->popViewController(false);
    run(0.5);
  }
}

TEST_F(ReceivedFilesBounded, AnUnsizedFileStopsPastTheLimitAndItsPartialFileGoes) {
  // 100 MiB and a little more, with no size from the server.
  const std::string bytes(core::FileTransfers::kDownloadLimit + 4096, 'z');
  files.putFile("GU", "dump.bin", bytes);
  files.announceSize("GU", std::nullopt);
  // The bytes come in 1 MiB pieces, so the limit is crossed partway through the transfer.
  files.pieceSize = 1 << 20;
  auto* screen = attachment("GU", "dump.bin", "");
  uitest::tap(screen->bottomButton());
  // Waits up to 400 turns of 0.05 s (20 s) and stops as soon as the button shows the limit text.
  for (int i = 0; i < 400 && screen->buttonTitle().toStdString() != kTooLarge; ++i) run(0.05);
  EXPECT_EQ(screen->buttonTitle().toStdString(), kTooLarge);
  EXPECT_FALSE(screen->bottomButton()->isEnabled());
  EXPECT_EQ(noticeText(), kTooLarge);
  // Stopping at the limit also deletes the partial download.
  EXPECT_FALSE(std::filesystem::exists(localPath("GU", "dump.bin"))) << "the partial file went";
  EXPECT_TRUE(screenshot("attachment_stopped_too_large"));
}

TEST_F(ReceivedFilesBounded, ASmallFileInAFolderOverTheLimitDownloads) {
  files.putFile("GF1", "agenda.txt", "Agenda\n");
  auto folder = std::make_shared<data::Message>();
  folder->msgType = data::MsgTypeFolder;
  folder->attachmentType = "2";
  // 200 MiB is the folder's total size; its content lists agenda.txt with guid GF1 and big.iso
  // with GF2, and row 0 must download on its own small size.
  folder->attachmentSize = "209715200";  // the whole folder's
  folder->content = "H\nagenda.txt;GF1\nbig.iso;GF2\nT";
  screens::openFolderList(*stack()->topViewController(), world.notifications, folder);
  run(0.5);
  auto* list = qobject_cast<screens::AttachmentListlViewController*>(stack()->topViewController());
  ASSERT_NE(list, nullptr);
  auto* cell = qobject_cast<screens::AttachmentListCell*>(list->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_NE(cell, nullptr);
  uitest::tap(cell->tapButt());
  run(0.5);
  auto* screen = qobject_cast<AttachmentDetailViewController*>(stack()->topViewController());
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Download file");
  uitest::tap(screen->bottomButton());
  run(2);
  EXPECT_EQ(screen->buttonTitle().toStdString(), "Preview file");
  // The whole 7-byte file arrives under GF1's download name.
  EXPECT_EQ(platform::readWholeFile(localPath("GF1", "agenda.txt")), "Agenda\n");
}

TEST_F(ReceivedFilesBounded, AHugeTextPreviewsItsBeginningWithoutHoldingTheWindow) {
  // A 500 MB text file, nearly all of it a hole, downloaded already.
  files.putFile("GT", "log.txt", "unused");
  ASSERT_TRUE(platform::makeFolders(fileFolder()));
  const std::filesystem::path local = localPath("GT", "log.txt");
  ASSERT_TRUE(platform::writeFileAtomically(local, "Server log, first line\nsecond line\n"));
  // Extends the file to 500 MiB; only the first two lines hold text.
  std::filesystem::resize_file(local, 500ull * 1024 * 1024);
  auto* screen = attachment("GT", "log.txt", std::to_string(500ull * 1024 * 1024));
  ASSERT_EQ(screen->buttonTitle().toStdString(), "Preview file");

  uitest::tap(screen->bottomButton());
  // The press returns at once: the conversion runs off the main thread.
  EXPECT_EQ(stack()->topViewController(), screen);
  run(1);
  auto* preview = qobject_cast<screens::FilePreviewViewController*>(stack()->topViewController());
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->shownText().startsWith("Server log, first line\nsecond line\n"));
  // The text shown is bounded by kPreviewTextBytes, and it starts with the file's first two lines.
  EXPECT_LE(static_cast<std::size_t>(preview->shownText().size()), screens::kPreviewTextBytes);
  EXPECT_TRUE(preview->showsBeginningOnly());
  // The converted copy sits beside the file under "_" plus its name, and it stays within
  // kPreviewShownBytes.
  EXPECT_LE(std::filesystem::file_size(fileFolder() / ("_" + local.filename().string())), screens::kPreviewShownBytes);
  EXPECT_TRUE(screenshot("preview_beginning_of_huge_text"));
}

// A text of one 1 MiB line, converted or not, previews without holding the
// window: the file is read off the main thread, at most 256 KiB of it, and
// it goes into the view a bounded piece a turn, in blocks no dearer to lay
// out than the view's bound.
TEST_F(ReceivedFilesBounded, AOneLineMebibyteTextPreviewsABoundedPieceATurn) {
  std::string line;
  while (line.size() < (1u << 20)) line += "Lorem ipsum dolor sit amet, 中文字符 ";
  struct Case {
    const char* name;
    bool converted;
  } cases[] = {{"one-line.txt", true}, {"ONE-LINE.TXT", false}, {"server.log", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(platform::makeFolders(fileFolder()));
    const std::filesystem::path local = fileFolder() / c.name;
    ASSERT_TRUE(platform::writeFileAtomically(local, line));
    std::filesystem::path shown = local;
    bool beginningOnly = false;
    if (c.converted) {
      // The conversion gives the copy to show and whether it holds only the beginning, and both
      // are passed to the preview.
      const auto copy = screens::convertTextForPreview(local, fileFolder(), c.name);
      ASSERT_TRUE(copy);
      shown = copy->copy;
      beginningOnly = copy->beginningOnly;
    }
    auto* preview = new screens::FilePreviewViewController(
        BasicPreviewItem{QUrl::fromLocalFile(QString::fromStdString(shown.string())), c.name, beginningOnly, {}});
    stack()->pushViewController(preview, false);
    ASSERT_NE(preview->textView(), nullptr);
    QTextDocument* document = preview->textView()->document();
    int largestChange = 0;
    // contentsChange's third argument is the number of characters added; the largest single
    // insertion is kept.
    QObject::connect(document, &QTextDocument::contentsChange,
                     [&largestChange](int, int, int added) { largestChange = std::max(largestChange, added); });
    // Right after the push, the view is still empty, because the read has not yet happened on the
    // main thread.
    EXPECT_TRUE(preview->shownText().isEmpty()) << "nothing is read on the main thread";
    // Polls up to 400 turns of 0.01 s until the view reports that it has loaded.
    for (int i = 0; i < 400 && !preview->isLoaded(); ++i) run(0.01);
    ASSERT_TRUE(preview->isLoaded());

    // Every insertion stays within one piece, and every block's layout cost stays within
    // kWholeTextBlockCost; more than one block shows that the single line was split.
    EXPECT_LE(largestChange, screens::WholeTextView::kPieceCharacters);
    qsizetype dearestBlock = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
      dearestBlock = std::max(dearestBlock, screens::layoutCostOf(block.text()));
    EXPECT_LE(dearestBlock, screens::kWholeTextBlockCost);
    EXPECT_GT(document->blockCount(), 1);
    QString text = preview->shownText();
    // The newlines added by the split are removed; what remains must exceed 64 Ki characters, fit
    // in kPreviewTextBytes as UTF-8, and match the line's start in all but its last character.
    text.remove(QChar('\n'));
    EXPECT_GT(text.size(), 64 * 1024);
    EXPECT_LE(static_cast<std::size_t>(text.toUtf8().size()), screens::kPreviewTextBytes);
    EXPECT_TRUE(QString::fromStdString(line).startsWith(text.left(text.size() - 1)));
    EXPECT_TRUE(preview->showsBeginningOnly());
    if (c.converted) {
      EXPECT_TRUE(screenshot("preview_one_line_mebibyte_text"));
    }
    stack()->popViewController(false);
    run(0.5);
  }
}

}  // namespace
