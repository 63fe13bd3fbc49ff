// A received picture is shown only from its whole file, in the program
// against the fake messaging and file servers: a mixed message's picture
// whose download is cut at half leaves nothing under its name and shows its
// placeholder, and comes whole at the next opening of the chat (in the same
// run and after a restart), resumed from what came; a picture that can never
// be had is asked for once per opening; a picture an earlier version left
// short under its name is fetched again from its end; and no thumbnail of a
// picture still coming is ever shown in place of the whole one.
#include <QColor>
#include <QImage>

#include <optional>
#include <random>

#include "ProgramFixture.h"
#include "core/FileTransfers.h"
#include "core/Verbs.h"
#include "data/ArchiveManager.h"
#include "data/MessageCodes.h"
#include "data/QZDAO.h"
#include "peer/FakeFileServer.h"
#include "platform/Files.h"
#include "screens/messages/rows/MixTableViewCell.h"

namespace {

using screens::ChatDetailViewController;
using screens::MixTableViewCell;

constexpr const char* kGuid = "PIC-W";
constexpr const char* kName = "shot.png";
const QSize kPictureSize(140, 120);

// A picture of noise (a PNG barely smaller than its pixels), so that its
// file is tens of kilobytes and each part of it tells.
QImage noisePicture() {
  QImage picture(kPictureSize, QImage::Format_RGB32);
  std::mt19937 random(7);
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) picture.setPixel(x, y, random() | 0xFF000000u);
  return picture;
}

std::string encodedPng(const QImage& picture) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  return bytes.toStdString();
}

// One run of the program: its composition root and window.
struct ProgramOnItsFolder {
  explicit ProgramOnItsFolder(platform::sim::SimWorld& world) : root(world.platform()), window(root) {
    window.makeKeyAndVisible();
    root.launch(core::DesktopServices{window, desktop, window, desktop});
  }
  testsupport::FakeDesktop desktop;
  app::ClientRoot root;
  app::DesktopWindow window;
};

class WholeReceivedFiles : public ::testing::Test {
 protected:
  WholeReceivedFiles() {
    server.listenOn(world.network, "127.0.0.1", 6660);
    session.addAccount({"Demo", "s3cret", "1001", "Demo%20User"});
    session.onLoggedIn = [this](const std::string&) { center.announceWaiting(); };
    files.listen(world.network, "127.0.0.1", 6663);
    files.putFile(kGuid, kName, bytes);
  }
  ~WholeReceivedFiles() override { flush(); }

  static void flush() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void run(double s) {
    world.loop.runFor(platform::seconds(s));
    flush();
  }
  void logIn(ProgramOnItsFolder& program) {
    program.root.appDelegate().applicationOpenURL(apptest::kDemoLoginUrl);
    run(2);
    ASSERT_NE(program.window.mainScreen(), nullptr);
  }
  // Zhang Wei's mixed message: a text and the picture, with its size (or
  // the one given).
  void deliverMixedPicture(ProgramOnItsFolder& program, std::optional<std::size_t> declaredSize = std::nullopt) {
    peer::PeerMessage m;
    m.id = "MIX-W";
    m.ack = "ACK-MIX-W";
    m.dataPath = "/data/MIX-W";
    m.sender = "zhangwei";
    m.senderName = "Zhang Wei";
    m.contentType = "Text/Vkf";
    m.body = std::string(R"(<VKF><Font name="Sans" size="13" clr="0" flags="1" /><Text>look:</Text><File name=")") + kName +
             R"(" size=")" + std::to_string(declaredSize.value_or(bytes.size())) +
             R"(" fshost="FileServer_Default" filetype="262144" type="1">)" + kName + ";" + kGuid + "</File></VKF>";
    center.deliver(m);
    run(2);
    const auto stored = program.root.dao().getMessagesWithId(std::string("zhangwei"));
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0]->msgType, data::MsgTypeMixed);
  }
  // Opens Zhang Wei's chat from the conversation list.
  ChatDetailViewController* openChat(ProgramOnItsFolder& program) {
    auto* main = program.window.mainScreen();
    main->setSelectedIndex(0);
    ui::NavigationController* tab = main->navigationControllerAt(0);
    auto* list = qobject_cast<screens::ChatHistoryViewController*>(tab->viewControllers().front());
    const auto& rows = list->model()->conversations();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->conversationID == "zhangwei") list->tableView()->tapRowAtIndexPath({0, static_cast<int>(i) + 1});
    flush();
    return qobject_cast<ChatDetailViewController*>(tab->topViewController());
  }
  void closeChat(ProgramOnItsFolder& program) {
    program.window.mainScreen()->navigationControllerAt(0)->popViewController(false);
    flush();
    run(0.5);
  }
  // The picture the mixed row shows now.
  static QImage shownPicture(ChatDetailViewController& chat) {
    const auto index = chat.model().messageArray().indexOfMessageID("MIX-W");
    EXPECT_TRUE(index.has_value());
    if (!index) return {};
    auto* row = qobject_cast<MixTableViewCell*>(chat.tableView()->cellForRowAtIndexPath({0, static_cast<int>(*index)}));
    EXPECT_NE(row, nullptr);
    if (!row || row->imagesArray().empty()) return {};
    return row->imagesArray().front().uprightBitmap();
  }
  // The whole picture, pixel for pixel (a picture decoded from part of the
  // file misses its lower rows).
  bool showsTheWholePicture(ChatDetailViewController& chat) {
    const QImage shown = shownPicture(chat).convertToFormat(QImage::Format_RGB32);
    return shown.size() == kPictureSize && shown == picture;
  }
  static bool showsThePlaceholder(ChatDetailViewController& chat) { return shownPicture(chat).size() != kPictureSize; }

  std::filesystem::path fileFolder(ProgramOnItsFolder& program) { return *program.root.archive().absoluteFilePath(); }
  std::filesystem::path finalFile(ProgramOnItsFolder& program) {
    return fileFolder(program) / core::FileTransfers::downloadFileName(kGuid, kName);
  }
  std::filesystem::path partFile(ProgramOnItsFolder& program) {
    return core::FileTransfers::partFilePath(fileFolder(program), kGuid);
  }
  int requests(const std::string& verb) const {
    int n = 0;
    for (const auto& c : files.received) n += c.GetParam(0) == verb && c.GetProp("fguid") == kGuid;
    return n;
  }
  std::string lastStartPointer() const {
    std::string pointer;
    for (const auto& c : files.received)
      if (c.GetParam(0) == core::verbs::kFstart) pointer = c.GetProp("fpointer").value_or("");
    return pointer;
  }
  // The first download of the picture is cut at half: the chat shows its
  // placeholder, nothing lies under the file's name, and its part holds
  // what came. Answers the part's size.
  std::uint64_t openWithTheDownloadCutAtHalf(ProgramOnItsFolder& program) {
    files.dropNextConnectionAfterSent(bytes.size() / 2);
    ChatDetailViewController* chat = openChat(program);
    EXPECT_NE(chat, nullptr);
    if (!chat) return 0;
    run(3);
    EXPECT_EQ(requests(core::verbs::kFget), 1);
    EXPECT_FALSE(std::filesystem::exists(finalFile(program))) << "nothing short under the file's name";
    std::error_code error;
    const std::uint64_t part = std::filesystem::file_size(partFile(program), error);
    EXPECT_FALSE(error);
    EXPECT_GT(part, 0u);
    EXPECT_LT(part, bytes.size());
    EXPECT_TRUE(showsThePlaceholder(*chat));
    // Shown again and again in this opening, it is not asked for again.
    for (int i = 0; i < 3; ++i) {
      chat->reloadAllRows();
      flush();
      run(1);
    }
    EXPECT_EQ(requests(core::verbs::kFget), 1);
    EXPECT_TRUE(showsThePlaceholder(*chat));
    return part;
  }
  // The chat opened again fetches the rest, from the part's end, through a
  // slow server: while it comes the row shows no thumbnail, then the whole picture.
  void reopenAndSeeItWhole(ProgramOnItsFolder& program, std::uint64_t part, int fetchesBefore) {
    files.pieceSize = 2000;
    files.pieceInterval = std::chrono::milliseconds(50);
    ChatDetailViewController* chat = openChat(program);
    ASSERT_NE(chat, nullptr);
    run(0.2);
    EXPECT_EQ(requests(core::verbs::kFget), fetchesBefore + 1);
    EXPECT_EQ(lastStartPointer(), std::to_string(part)) << "resumed from what came";
    for (int i = 0; i < 3; ++i) {
      chat->reloadAllRows();
      flush();
      run(0.1);
      EXPECT_TRUE(showsThePlaceholder(*chat)) << "no thumbnail of a picture still coming";
    }
    run(5);
    EXPECT_TRUE(platform::readWholeFile(finalFile(program)) == bytes) << "the whole file under its name";
    EXPECT_FALSE(std::filesystem::exists(partFile(program)));
    EXPECT_TRUE(showsTheWholePicture(*chat));
    EXPECT_EQ(requests(core::verbs::kFget), fetchesBefore + 1);
  }

  ui::ScopedAnimationsOff animationsOff;
  testsupport::ScopedXdgHome home;
  testsupport::TempDir dir;
  platform::sim::SimWorld world{dir.path()};
  peer::FakeMessagingServer server;
  peer::FakeMessagingSession session{server};
  peer::FakeMessageCenter center{server};
  peer::FakeFileServer files;
  const QImage picture = noisePicture();
  const std::string bytes = encodedPng(picture);
};

}  // namespace

TEST_F(WholeReceivedFiles, APictureCutAtHalfShowsNothingShortAndComesWholeWhenTheChatOpensAgain) {
  ASSERT_GT(bytes.size(), 30000u);
  ProgramOnItsFolder program(world);
  logIn(program);
  deliverMixedPicture(program);
  const std::uint64_t part = openWithTheDownloadCutAtHalf(program);
  closeChat(program);
  reopenAndSeeItWhole(program, part, 1);
}

TEST_F(WholeReceivedFiles, APictureCutAtHalfComesWholeAfterARestart) {
  std::uint64_t part = 0;
  {
    ProgramOnItsFolder first(world);
    logIn(first);
    deliverMixedPicture(first);
    part = openWithTheDownloadCutAtHalf(first);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);
  ProgramOnItsFolder second(world);
  logIn(second);
  EXPECT_FALSE(std::filesystem::exists(finalFile(second)));
  EXPECT_EQ(std::filesystem::file_size(partFile(second)), part);
  reopenAndSeeItWhole(second, part, 1);
}

// The server refuses the picture every time: each opening of the chat asks
// for it once, however often its row shows.
TEST_F(WholeReceivedFiles, APictureThatAlwaysFailsIsAskedForOncePerOpening) {
  files.refuseDownload(kGuid, std::string(peer::FakeFileServer::kNoSuchFile));
  ProgramOnItsFolder program(world);
  logIn(program);
  deliverMixedPicture(program);
  for (int opening = 1; opening <= 3; ++opening) {
    SCOPED_TRACE(opening);
    ChatDetailViewController* chat = openChat(program);
    ASSERT_NE(chat, nullptr);
    for (int i = 0; i < 4; ++i) {
      chat->reloadAllRows();
      flush();
      run(1);
    }
    EXPECT_EQ(requests(core::verbs::kFget), opening);
    EXPECT_TRUE(showsThePlaceholder(*chat));
    closeChat(program);
  }
  EXPECT_FALSE(std::filesystem::exists(finalFile(program)));
}

// A file an earlier version left short under the picture's name: never
// decoded or shown, fetched again from its end, and whole afterwards.
TEST_F(WholeReceivedFiles, APictureLeftShortByAnEarlierVersionIsFetchedAgainFromItsEnd) {
  ProgramOnItsFolder program(world);
  logIn(program);
  const std::uint64_t half = bytes.size() / 2;
  ASSERT_TRUE(platform::makeFolders(fileFolder(program)));
  ASSERT_TRUE(platform::writeFileAtomically(finalFile(program), bytes.substr(0, half)));
  deliverMixedPicture(program);
  reopenAndSeeItWhole(program, half, 0);
}

// The clean-up of stale temporary files at login takes what a crash left
// beside the cut download, never the download's part: after a restart the
// download resumes from the part's end.
TEST_F(WholeReceivedFiles, TheCleanUpAtLoginLeavesACutDownloadsPartToResumeFrom) {
  constexpr const char* kStale = ".kvx-0123456789abcdef.tmp";
  std::uint64_t part = 0;
  std::filesystem::path folder;
  {
    ProgramOnItsFolder first(world);
    logIn(first);
    deliverMixedPicture(first);
    part = openWithTheDownloadCutAtHalf(first);
    folder = fileFolder(first);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);
  ASSERT_TRUE(platform::writeFileAtomically(folder / kStale, "half a write"));
  ASSERT_TRUE(std::filesystem::exists(folder / kStale));
  ProgramOnItsFolder second(world);
  logIn(second);
  run(1);
  ASSERT_EQ(fileFolder(second), folder);
  EXPECT_FALSE(std::filesystem::exists(folder / kStale)) << "the clean-up ran";
  EXPECT_FALSE(std::filesystem::exists(finalFile(second)));
  EXPECT_EQ(std::filesystem::file_size(partFile(second)), part);
  reopenAndSeeItWhole(second, part, 1);
}

// A message that gives its picture a larger size than the file server's:
// once downloaded whole (the server's size recorded with it), the picture
// is shown from its file at each later opening, after a restart too, and
// never asked for again nor hidden meanwhile.
TEST_F(WholeReceivedFiles, APictureWhoseMessageSaysMoreThanTheServerIsNotFetchedAgainAfterARestart) {
  {
    ProgramOnItsFolder first(world);
    logIn(first);
    deliverMixedPicture(first, bytes.size() + 5000);
    ChatDetailViewController* chat = openChat(first);
    ASSERT_NE(chat, nullptr);
    run(3);
    ASSERT_TRUE(platform::readWholeFile(finalFile(first)) == bytes);
    EXPECT_TRUE(showsTheWholePicture(*chat));
    EXPECT_EQ(requests(core::verbs::kFget), 1);
    first.root.appDelegate().applicationWillTerminate();
  }
  run(1);
  ProgramOnItsFolder second(world);
  logIn(second);
  ChatDetailViewController* chat = openChat(second);
  ASSERT_NE(chat, nullptr);
  for (int i = 0; i < 3; ++i) {
    run(0.5);
    EXPECT_TRUE(showsTheWholePicture(*chat));
    chat->reloadAllRows();
    flush();
  }
  EXPECT_EQ(requests(core::verbs::kFget), 1) << "not asked for again";
  EXPECT_EQ(requests(core::verbs::kFstart), 1);
  EXPECT_TRUE(platform::readWholeFile(finalFile(second)) == bytes);
}
