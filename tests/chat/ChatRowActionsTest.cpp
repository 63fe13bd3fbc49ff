#include <QBuffer>
#include <QImage>
#include <fstream>

#include "chat/ChatFixture.h"
#include "core/NotificationNames.h"
#include "core/FileTransfers.h"
#include "core/Verbs.h"
#include "data/ArchiveManager.h"
#include "data/QZDAO.h"
#include "data/StoredAttachmentFile.h"
#include "screens/chat/ChatRowActions.h"
#include "screens/messages/rows/MixPieces.h"
#include "support/qt/LargePictures.h"
#include "ui/Screen.h"

using screens::ChatRowActions;
using screens::MessageObject;

namespace {

namespace verbs = core::verbs;
constexpr data::Date kWhen = 1780000000;

// What the actions asked of their screen, as text.
struct RecordingRowScreen : screens::ChatRowActionsScreen {
  std::vector<std::string> log;
  std::vector<ui::Image> pictures;
  int pictureIndex = -1;
  bool recording = false;
  // The screen the openings push on, shown as a chat on top is; cleared, there is none.
  std::unique_ptr<ui::Screen> host = [] {
    auto shown = std::make_unique<ui::Screen>();
    shown->beginAppearanceTransition(true, false);
    shown->endAppearanceTransition();
    return shown;
  }();
  void reloadRowOfMessage(const MessageObject& m) override { log.push_back("reload " + m->messageID.value_or("")); }
  // The messages whose download was asked for, once per request.
  std::vector<std::string> started;
  void downloadStarted(const MessageObject& m) override { started.push_back(m->messageID.value_or("")); }
  void showPictures(const std::vector<ui::Image>& p, int index) override {
    pictures = p;
    pictureIndex = index;
    log.push_back("pictures " + std::to_string(p.size()) + " at " + std::to_string(index));
  }
  // The picture files the viewer was given, by name.
  std::vector<std::string> pictureFiles;
  void showPictureFiles(const std::vector<std::filesystem::path>& files, int index) override {
    pictureFiles.clear();
    for (const auto& file : files) pictureFiles.push_back(file.filename().string());
    pictureIndex = index;
    log.push_back("picture files " + std::to_string(files.size()) + " at " + std::to_string(index));
  }
  void showHtml(const std::string& html) override { log.push_back("html " + html); }
  ui::Screen* openingScreen() override { return host.get(); }
  screens::ChatRecordSubject shownConversation() const override { return {"bob", 0, "Bob", false, nullptr}; }
  // An opening pushed the screen `name` on `from`.
  void pushed(ui::Screen& from, const std::string& name) {
    log.push_back("push " + name + (&from == host.get() ? "" : " on another screen"));
  }
  bool isRecordingSound() const override { return recording; }
  void voicePlaying(const MessageObject& m) override {
    log.push_back(m ? "playing " + m->messageID.value_or("") : "not playing");
  }
  void downloadStoppedTooLarge(const std::string& guid) override { log.push_back("too large " + guid); }
};

MessageObject received(const std::string& id, std::uint64_t type, const std::string& guid, const std::string& name,
                       std::uint64_t status = data::MsgStatusNew) {
  auto m = chattest::storedMessage(id, "bob", kWhen);
  m->msgType = type;
  m->attachmentGuid = guid;
  m->attachmentName = name;
  m->attachmentSize = "3";
  m->status = status;
  return m;
}

data::MixModel piece(const std::string& fileType, const std::string& info, const std::string& type = "",
                     const std::string& name = "") {
  data::MixModel p;
  p.fileType = fileType;
  p.fileInfo = info;
  if (!type.empty()) p.type = type;
  if (!name.empty()) p.name = name;
  p.size = "12";
  return p;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void writePicture(const std::filesystem::path& path, QColor colour, int width = 4) {
  QImage picture(width, 3, QImage::Format_RGB32);
  picture.fill(colour);
  ASSERT_TRUE(picture.save(QString::fromStdString(path.string()), "PNG"));
}

// A media manager that knows the thumbnails of some file names; the file
// folder's other files are still being decoded when `decoding` holds, else
// they have a thumbnail when they are whole pictures (as the real one, a
// file shorter than its whole size is no picture yet).
struct ThumbMedia : chattest::RecordingMedia {
  std::set<std::string> thumbs;
  bool decoding = false;
  std::filesystem::path folder() const { return *data::ArchiveManager::sharedManager().absoluteFilePath(); }
  bool decodes(const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) const {
    return !decoding && data::isWholeFile(folder() / name, wholeSize) &&
           !QImage(QString::fromStdString((folder() / name).string())).isNull();
  }
  screens::MessageRowMedia rowMedia() override {
    screens::MessageRowMedia media;
    media.thumbnail = [this](const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) {
      if (!thumbs.contains(name) && !decodes(name, wholeSize)) return ui::Image();
      QImage picture(2, 2, QImage::Format_RGB32);
      picture.fill(Qt::green);
      return ui::Image(picture);
    };
    media.pictureAbsent = [this](const std::string& name, screens::MessageRowMedia::WholeSize wholeSize) {
      return !thumbs.contains(name) && !data::isWholeFile(folder() / name, wholeSize);
    };
    return media;
  }
};

class ChatRowActionsTest : public chattest::ChatTest {
 protected:
  void SetUp() override { logIn(); }

  std::filesystem::path fileFolder() { return *data::ArchiveManager::sharedManager().absoluteFilePath(); }
  std::vector<core::KvxCommand> serverGot(const std::string& verb) {
    std::vector<core::KvxCommand> got;
    for (const auto& c : files.received)
      if (c.GetParam(0) == verb) got.push_back(c);
    return got;
  }
  std::vector<std::string> fgetGuids() {
    std::vector<std::string> guids;
    for (const auto& c : serverGot(verbs::kFget)) guids.push_back(c.GetProp("fguid").value_or(""));
    return guids;
  }

  std::shared_ptr<ThumbMedia> thumbMedia = std::make_shared<ThumbMedia>();
  // The chat's media manager is the one that knows thumbnails.
  screens::ChatServices chatServices = [this] {
    media = thumbMedia;
    return services();
  }();
  RecordingRowScreen screen;
  ChatRowActions actions{chatServices, screen};
};

}  // namespace

// ---- Downloads started by rows

TEST_F(ChatRowActionsTest, AnUnfetchedIncomingPictureOnlineAsksOnceForItsInformationAndShowsLoading) {
  auto picture = received("P1", data::MsgTypeImage, "G1", "G1_cat.jpg");
  actions.rowWillShow(picture, true);
  // Built again for every display (and the history viewer's) before the answer comes.
  actions.rowWillShow(picture, true);
  EXPECT_EQ(picture->status, data::MsgStatusLoading);
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), std::vector<std::string>{"G1"});
  EXPECT_EQ(screen.started, std::vector<std::string>{"P1"});
  run(1);
  EXPECT_EQ(fgetGuids(), std::vector<std::string>{"G1"});
}

TEST_F(ChatRowActionsTest, AnUnfetchedIncomingPictureOfflineIsMarkedFailedAndSendsNothing) {
  auto picture = received("P1", data::MsgTypeImage, "G1", "G1_cat.jpg");
  actions.rowWillShow(picture, false);
  EXPECT_EQ(picture->status, data::MsgStatusFailed);
  EXPECT_TRUE(actions.downloads().mDownloadFileArray().empty());
  EXPECT_TRUE(screen.started.empty());
  run(1);
  EXPECT_TRUE(files.received.empty());
}

TEST_F(ChatRowActionsTest, RowsThatNeedNoDownloadStartNone) {
  // Sent here, already fetched, loading, failed, and a clip of this account.
  auto own = received("O1", data::MsgTypeImage, "G1", "G1.jpg");
  own->direction = data::MsgDirectionOut;
  auto done = received("D1", data::MsgTypeImage, "G2", "G2.jpg", data::MsgStatusDone);
  auto loading = received("L1", data::MsgTypeImage, "G3", "G3.jpg", data::MsgStatusLoading);
  auto failed = received("F1", data::MsgTypeImage, "G4", "G4.jpg", data::MsgStatusFailed);
  auto ownClip = received("C1", data::MsgTypeSound, "G5", "G5.m4a");
  ownClip->direction = data::MsgDirectionOut;
  for (const auto& m : {own, done, loading, failed, ownClip}) actions.rowWillShow(m, true);
  EXPECT_TRUE(actions.downloads().mDownloadFileArray().empty());
  EXPECT_EQ(failed->status, data::MsgStatusFailed);
}

// A fetched picture whose file an earlier version left short under its
// name is not shown and is fetched again, from the file's end, once while
// the chat is open; a whole one, or one whose size nothing tells, is not.
TEST_F(ChatRowActionsTest, AFetchedPictureLeftShortUnderItsNameIsFetchedAgainFromItsEnd) {
  const std::string bytes = "PNG-HEADER-AND-THE-REST";
  files.putFile("GS", "cat.png", bytes);
  writeFile(fileFolder() / "GS_cat.png", bytes.substr(0, 10));
  auto shortOne = received("PS", data::MsgTypeImage, "GS", "GS_cat.png", data::MsgStatusDone);
  shortOne->attachmentSize = std::to_string(bytes.size());
  writeFile(fileFolder() / "GW_dog.png", "WHOLE");
  auto whole = received("PW", data::MsgTypeImage, "GW", "GW_dog.png", data::MsgStatusDone);
  whole->attachmentSize = "5";
  auto untold = received("PU", data::MsgTypeImage, "GU", "GU_cow.png", data::MsgStatusDone);
  untold->attachmentSize.reset();
  writeFile(fileFolder() / "GU_cow.png", "SHORT?");
  for (int i = 0; i < 3; ++i) {
    for (const auto& m : {shortOne, whole, untold}) actions.rowWillShow(m, true);
    run(2);
  }
  EXPECT_EQ(fgetGuids(), std::vector<std::string>{"GS"});
  const auto fstart = serverGot(verbs::kFstart);
  ASSERT_EQ(fstart.size(), 1u);
  EXPECT_EQ(fstart[0].GetProp("fpointer"), "10");
  std::ifstream in(fileFolder() / "GS_cat.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_EQ(shortOne->status, data::MsgStatusDone);
}

TEST_F(ChatRowActionsTest, APictureSentFromAnotherDeviceIsFetchedLikeAReceivedOne) {
  auto elsewhere = received("E1", data::MsgTypeImage, "G1", "G1.jpg");
  elsewhere->direction = data::MsgDirectionOut;
  elsewhere->isMoreDevieceMsg = true;
  actions.rowWillShow(elsewhere, true);
  EXPECT_EQ(elsewhere->status, data::MsgStatusLoading);
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), std::vector<std::string>{"G1"});
}

TEST_F(ChatRowActionsTest, ANewIncomingVoiceClipIsFetchedOnlineOrNot) {
  auto clip = received("V1", data::MsgTypeSound, "G9", "G9_141201083000.m4a");
  actions.rowWillShow(clip, false);
  EXPECT_EQ(clip->status, data::MsgStatusLoading);
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), std::vector<std::string>{"G9"});
}

TEST_F(ChatRowActionsTest, TheInformationOfAFileStartedHereFetchesItsDataAndAnyOtherIsIgnored) {
  files.putFile("G1", "cat.png", "PNGDATA");
  files.putFile("G2", "dog.png", "OTHER");
  auto picture = received("P1", data::MsgTypeImage, "G1", "G1_cat.png");
  actions.rowWillShow(picture, true);
  // Another screen asks for G2: its information notice reaches this screen too.
  core::FileManager::sharedManager()->getFileInfoWithId("G2");
  run(2);
  const auto fstart = serverGot(verbs::kFstart);
  ASSERT_EQ(fstart.size(), 1u);
  EXPECT_EQ(fstart[0].GetProp("fguid"), "G1");
  EXPECT_EQ(fstart[0].GetProp("fpointer"), "0");
  std::ifstream in(fileFolder() / "G1_cat.png", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "PNGDATA");
  // Done: a later build of a row that needs it again may ask anew.
  EXPECT_FALSE(actions.downloads().isRunning("G1"));
}

TEST_F(ChatRowActionsTest, DownloadsARowStartsByItselfStopAtTheirBoundAndATapFetchesTheWholeFile) {
  const std::uint64_t bound = screens::ChatRowDownloads::kAutomaticLimit;
  files.pieceSize = 1 << 20;
  struct Case {
    const char* what;
    std::string guid;
    std::optional<std::string> announced;  // the server's size, when not the file's
  };
  const Case cases[] = {
      {"the server says it is larger", "GB1", std::nullopt},
      {"the server gives no size", "GB2", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string bytes(bound + 1000, 'p');
    files.putFile(c.guid, "big.png", bytes);
    if (c.announced) files.announceSize(c.guid, std::nullopt);
    auto picture = received("P" + c.guid, data::MsgTypeImage, c.guid, c.guid + "_big.png");
    screen.log.clear();
    actions.rowWillShow(picture, true);
    run(5);
    EXPECT_EQ(screen.log, std::vector<std::string>{"too large " + c.guid});
    EXPECT_FALSE(std::filesystem::exists(fileFolder() / (c.guid + "_big.png"))) << "nothing of it stays";
    EXPECT_FALSE(actions.downloads().isRunning(c.guid));

    // A tap fetches it whole. Without a size from the server nothing tells
    // when it is whole: every byte is in its part, never under its name.
    picture->status = data::MsgStatusFailed;
    actions.tapImage(picture, {picture}, true);
    run(5);
    const auto whole = fileFolder() / (c.guid + "_big.png");
    const auto part = core::FileTransfers::partFilePath(fileFolder(), c.guid);
    std::ifstream in(c.announced ? part : whole, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}).size(), bytes.size());
    EXPECT_FALSE(std::filesystem::exists(c.announced ? whole : part));
  }
  // A small one comes by itself.
  files.putFile("GB3", "small.png", "PNGDATA");
  actions.rowWillShow(received("PGB3", data::MsgTypeImage, "GB3", "GB3_small.png"), true);
  run(2);
  EXPECT_TRUE(std::filesystem::exists(fileFolder() / "GB3_small.png"));
}

TEST_F(ChatRowActionsTest, AnInformationNoticeHandledAfterTheScreenWentFetchesNothing) {
  // The notice comes on the file client's queue and is handled on the main
  // thread: the screen may be gone by then.
  auto gone = std::make_unique<ChatRowActions>(chatServices, screen);
  gone->rowWillShow(received("P1", data::MsgTypeImage, "G1", "G1_cat.png"), true);
  world.notifications.post(core::notifications::kNoticationFileInfoGetData, std::string("G1"));
  gone.reset();
  run(1);
  EXPECT_TRUE(serverGot(verbs::kFstart).empty());
}

TEST_F(ChatRowActionsTest, HostileAttachmentNamesWriteNothingOutsideTheFileFolder) {
  // A peer names its picture so that a joined path would climb out.
  files.putFile("G7", "../../../escaped.png", "EVIL");
  data::Message body;
  body.contextType = "Text/Vkf";
  body.content = peer::PeerMessage::vkfFile("../../../escaped.png", "4", "262144", "G7");
  body.parseMessageContent();
  auto picture = std::make_shared<data::Message>(body);
  picture->messageID = "H1";
  picture->direction = data::MsgDirectionIn;
  ASSERT_EQ(picture->msgType, data::MsgTypeImage);
  actions.rowWillShow(picture, true);
  run(2);
  const auto account = fileFolder().parent_path();
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
    if (entry.path().filename().string().find("escaped") == std::string::npos) continue;
    EXPECT_EQ(entry.path().parent_path(), fileFolder()) << entry.path();
  }
  EXPECT_FALSE(std::filesystem::exists(account / "escaped.png"));
  // A mixed piece's stored name is one plain file name.
  auto stored = screens::mixPieceStoredName(piece("0", "../../x.txt;../G8", "1", "../../x.txt"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->find('/'), std::string::npos);
  EXPECT_EQ(stored->find(".."), std::string::npos);
}

// ---- Mixed messages

// Normalising joins each run of text pieces into its first, in order, and
// keeps every other piece; a run of 40,000 pieces is joined in one pass
// (its speed is measured in bench/ShownTextBench).
TEST(MixPiecesNormalised, RunsOfTextsJoinIntoTheirFirstPiece) {
  std::vector<data::MixModel> many;
  std::string joined;
  for (int i = 0; i < 40000; ++i) {
    const std::string text = std::to_string(i) + " ";
    many.push_back(piece("1024", text));
    joined += text;
  }
  data::MixModel noInfo = piece("1024", "");
  noInfo.fileInfo.reset();
  struct Case {
    const char* what;
    std::vector<data::MixModel> pieces;
    std::vector<std::string> infos;  // the normalised pieces' information, in order
  };
  std::vector<data::MixModel> manyThenFile = many;
  manyThenFile.push_back(piece("0", "plan.pdf;G1", "1", "plan.pdf"));
  manyThenFile.push_back(piece("1024", "after"));
  const Case cases[] = {
      {"no pieces", {}, {}},
      {"texts and files alternate", {piece("1024", "a"), piece("0", "f;G", "1", "f"), piece("1024", "b")}, {"a", "f;G", "b"}},
      {"a run between pictures",
       {piece("262144", "p;G1"), piece("1024", "a"), piece("1024", "b"), piece("1024", "c"), piece("262144", "q;G2")},
       {"p;G1", "abc", "q;G2"}},
      {"a piece without information joins as empty", {noInfo, piece("1024", "x"), noInfo}, {"x"}},
      {"40,000 texts and a file", manyThenFile, {joined, "plan.pdf;G1", "after"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto normalised = screens::normalizedMixPieces(c.pieces);
    std::vector<std::string> infos;
    for (const auto& p : normalised) infos.push_back(p.fileInfo.value_or(""));
    EXPECT_TRUE(infos == c.infos);
    EXPECT_EQ(screens::normalizedMixPieces(normalised), normalised) << "normalised pieces stay the same";
  }
}

TEST_F(ChatRowActionsTest, MixedPiecesNormaliseToTheirDisplayRowsAndStayTheSame) {
  thumbMedia->thumbs.insert("G5_pic.jpg");
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("1024", "one "), piece("1024", "two"), piece("262144", "pic.jpg;G5"), piece("1024", "end")};
  actions.rowWillShow(mixed, true);
  ASSERT_EQ(mixed->mixArray.size(), 3u);
  EXPECT_EQ(mixed->mixArray[0].fileInfo, "one two");
  EXPECT_EQ(mixed->mixArray[1].fileInfo, "pic.jpg;G5");
  EXPECT_EQ(mixed->mixArray[2].fileInfo, "end");
  // The display rows are the normalised pieces, one each.
  EXPECT_EQ(screens::mixDisplayPieces(*mixed, thumbMedia->rowMedia()).size(), 3u);
  const auto once = mixed->mixArray;
  actions.rowWillShow(mixed, true);
  EXPECT_EQ(mixed->mixArray, once);
  // The picture had its thumbnail: nothing to fetch.
  EXPECT_TRUE(actions.downloads().mDownloadFileArray().empty());
}

// A mixed message's picture is fetched when it has no whole file (none at
// all, the part a cut download left, or a file an earlier version left
// short under its name), at most once while the chat is open, resuming
// from what is there; a whole file, even one still decoding, is not fetched.
TEST_F(ChatRowActionsTest, AMixedPictureIsFetchedWhenItHasNoWholeFileAtMostOncePerOpening) {
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::darkGreen);
  QByteArray pngBytes;
  QBuffer buffer(&pngBytes);
  buffer.open(QIODevice::WriteOnly);
  picture.save(&buffer, "PNG");
  const std::string png = pngBytes.toStdString();
  const std::size_t half = png.size() / 2;
  struct Case {
    const char* what;
    std::string guid;
    std::string serverName;  // the name the file server gives the file
    std::string bytes;
    std::string fileThere;   // what lies under the file's name before the row shows
    std::string partThere;   // what a cut download left as its part
    bool decoding;           // its thumbnail is still being decoded
    int fetches;             // information requests after the row showed three times
    std::string from;        // where its data was asked from
    std::string shownFile;   // the file whose thumbnail the row shows, if any
  };
  const std::vector<Case> cases = {
      {"a picture whose thumbnail is still decoding", "G1", "pic.png", png, png, "", true, 0, "", ""},
      {"a picture that does not decode", "G2", "pic.png", "not a picture", "", "", false, 1, "0", ""},
      {"a picture the server names otherwise", "G3", "server.png", png, "", "", false, 1, "0", "G3_server.png"},
      {"a picture that comes", "G4", "pic.png", png, "", "", false, 1, "0", "G4_pic.png"},
      {"a picture cut at half", "G5", "pic.png", png, "", png.substr(0, half), false, 1, std::to_string(half),
       "G5_pic.png"},
      {"a picture an earlier version left short", "G6", "pic.png", png, png.substr(0, half), "", false, 1,
       std::to_string(half), "G6_pic.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files.received.clear();
    files.putFile(c.guid, c.serverName, c.bytes);
    if (!c.fileThere.empty()) writeFile(fileFolder() / (c.guid + "_pic.png"), c.fileThere);
    if (!c.partThere.empty()) writeFile(core::FileTransfers::partFilePath(fileFolder(), c.guid), c.partThere);
    thumbMedia->decoding = c.decoding;
    auto mixed = received("X" + c.guid, data::MsgTypeMixed, "", "", data::MsgStatusDone);
    mixed->mixArray = {piece("1024", "look:"), piece("262144", "pic.png;" + c.guid)};
    mixed->mixArray[1].size = std::to_string(c.bytes.size());
    // Shown before the first download came, then shown again as each
    // finished download reloads the rows.
    const auto shownBefore = screens::mixDisplayPieces(*mixed, thumbMedia->rowMedia());
    ASSERT_EQ(shownBefore.size(), 2u);
    EXPECT_EQ(shownBefore[1].picture.size(), QSizeF(68, 50)) << "the placeholder, never a short file";
    for (int i = 0; i < 3; ++i) {
      actions.rowWillShow(mixed, true);
      run(2);
    }
    EXPECT_EQ(static_cast<int>(fgetGuids().size()), c.fetches);
    const auto fstart = serverGot(verbs::kFstart);
    if (!c.from.empty()) {
      ASSERT_EQ(fstart.size(), 1u);
      EXPECT_EQ(fstart[0].GetProp("fpointer"), c.from);
    }
    const auto shown = screens::mixDisplayPieces(*mixed, thumbMedia->rowMedia());
    ASSERT_EQ(shown.size(), 2u);
    const auto name = screens::mixPictureFileName(mixed->mixArray[1], thumbMedia->rowMedia());
    if (c.shownFile.empty()) {
      EXPECT_EQ(shown[1].picture.size(), QSizeF(68, 50)) << "the placeholder";
    } else {
      EXPECT_EQ(name, c.shownFile);
      EXPECT_EQ(shown[1].picture.size(), QSizeF(2, 2)) << "its thumbnail";
      std::ifstream in(fileFolder() / c.shownFile, std::ios::binary);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), c.bytes) << "whole";
    }
    if (!c.shownFile.empty())
      EXPECT_FALSE(std::filesystem::exists(core::FileTransfers::partFilePath(fileFolder(), c.guid))) << "no part left";
  }
}

// A picture whose download always fails is asked for once while the chat
// is open, however often its row shows; the next opening asks once more.
TEST_F(ChatRowActionsTest, AMixedPictureThatAlwaysFailsIsAskedForOncePerOpening) {
  files.putFile("GF", "pic.png", "PNGDATA");
  files.refuseDownload("GF", std::string("1"));
  auto mixed = received("XF", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("262144", "pic.png;GF")};
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ChatRowActions chat{chatServices, screen};
    for (int i = 0; i < 4; ++i) {
      chat.rowWillShow(mixed, true);
      run(2);
    }
    EXPECT_EQ(static_cast<int>(fgetGuids().size()), opening);
    EXPECT_TRUE(chat.downloads().hasEnded("GF"));
  }
}

TEST_F(ChatRowActionsTest, AMixedPictureWithoutThumbnailIsFetchedOnceOnlineAndNeverOffline) {
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("262144", "pic.jpg;G5"), piece("262144", "nosemicolon")};
  actions.rowWillShow(mixed, false);
  EXPECT_TRUE(actions.downloads().mDownloadFileArray().empty());
  actions.rowWillShow(mixed, true);
  actions.rowWillShow(mixed, true);
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), std::vector<std::string>{"G5"});
  // A picture piece leaves its message's status alone.
  EXPECT_EQ(mixed->status, data::MsgStatusDone);
  run(1);
  EXPECT_EQ(fgetGuids(), std::vector<std::string>{"G5"});
}

TEST_F(ChatRowActionsTest, AMixedPieceTapOpensThePieceItShows) {
  std::vector<std::string> opened;
  screens::ChatOpenings openings;
  openings.attachmentDetail = [&](ui::Screen& from, const std::string& id, const std::string& name, const std::string& size) {
    opened.push_back("file " + id + " " + name + " " + size);
    screen.pushed(from, "AttachmentDetail");
  };
  openings.folderList = [&](ui::Screen& from, const data::Message& m, std::optional<std::int64_t> type) {
    opened.push_back("folder " + m.content.value_or("") + " host " + m.attachmentHost.value_or("") + " type " +
                     std::to_string(type.value_or(-1)));
    screen.pushed(from, "AttachmentList");
  };
  actions.setOpenings(openings);
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->content = "the chat's own text";
  auto folderPiece = piece("0", "docs;F1", "2", "docs");
  folderPiece.fshost = "10.0.0.9";
  mixed->mixArray = {piece("1024", "a"), piece("1024", "b"), piece("0", "report.pdf;1234", "1", "report.pdf"),
                     folderPiece, piece("0", "nosemicolon", "1", "lost.txt")};
  auto folder = std::make_shared<data::AttachmentFolder>();
  folder->attachmentFolderContent = "docs;F1 listing";
  mixed->mMessageFileArr = {std::string("ab"), folder};

  struct Case {
    int index;
    std::vector<std::string> opened;
  };
  const Case cases[] = {
      {0, {}},                                          // a text
      {1, {"file 1234 1234_report.pdf 12"}},            // the file after the joined texts
      {2, {"folder docs;F1 listing host 10.0.0.9 type 6"}},
      {3, {}},                                          // a file without its ID
      {4, {}},                                          // past the pieces
      {-1, {}},
  };
  for (const Case& c : cases) {
    opened.clear();
    actions.tapMixPiece(mixed, c.index);
    EXPECT_EQ(opened, c.opened) << "piece " << c.index;
  }
  // The folder screen had a copy: the chat's message is unchanged.
  EXPECT_EQ(mixed->content, "the chat's own text");
  EXPECT_FALSE(mixed->attachmentHost);
}

TEST_F(ChatRowActionsTest, AFolderPieceWithoutItsRecordOpensNothing) {
  int opened = 0;
  screens::ChatOpenings openings;
  openings.folderList = [&](ui::Screen& from, const data::Message&, std::optional<std::int64_t>) {
    ++opened;
    screen.pushed(from, "AttachmentList");
  };
  actions.setOpenings(openings);
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("0", "docs;F1", "2", "docs")};
  actions.tapMixPiece(mixed, 0);
  EXPECT_EQ(opened, 0);
}

// ---- Pictures

TEST_F(ChatRowActionsTest, APictureTapOpensTheViewerAtItsIndexAmongTheReadablePictures) {
  // One sent here (under its name), one downloaded (under ID and name), one
  // whose file is not a picture, one missing.
  auto sent = received("A", data::MsgTypeImage, "GA", "1-20261201083000.jpg", data::MsgStatusDone);
  sent->direction = data::MsgDirectionOut;
  writePicture(fileFolder() / "1-20261201083000.jpg", Qt::red);
  auto fetched = received("B", data::MsgTypeImage, "GB", "b.png", data::MsgStatusDone);
  writePicture(fileFolder() / "GB_b.png", Qt::blue, 6);
  auto broken = received("C", data::MsgTypeImage, "GC", "GC_c.png", data::MsgStatusDone);
  writeFile(fileFolder() / "GC_c.png", "not a picture");
  auto missing = received("D", data::MsgTypeImage, "GD", "GD_d.png", data::MsgStatusDone);
  auto last = received("E", data::MsgTypeImage, "GE", "GE_e.png", data::MsgStatusDone);
  writePicture(fileFolder() / "GE_e.png", Qt::yellow, 8);
  auto text = chattest::storedMessage("T", "bob", kEpoch);
  // The last row's file is gone: tapped, it opens on the last readable
  // picture, never on a page past the end.
  auto gone = received("G", data::MsgTypeImage, "GG", "GG_g.png", data::MsgStatusDone);
  const std::vector<MessageObject> rows{sent, text, fetched, broken, missing, last, gone};

  struct Case {
    MessageObject tapped;
    int index;
  };
  testsupport::DecodedPictures decoded;
  for (const Case& c :
       {Case{sent, 0}, Case{fetched, 1}, Case{broken, 2}, Case{missing, 2}, Case{last, 2}, Case{gone, 2}}) {
    actions.tapImage(c.tapped, rows, true);
    run(0);
    EXPECT_EQ(screen.pictureFiles, (std::vector<std::string>{"1-20261201083000.jpg", "GB_b.png", "GE_e.png"}));
    EXPECT_EQ(screen.pictureIndex, c.index) << c.tapped->messageID.value_or("");
  }
  EXPECT_EQ(actions.photos().size(), 3u);
  EXPECT_EQ(decoded.count(), 0) << "the viewer decodes what it shows; the files' headers tell the pictures";
}

// A tap reads no row's file on the main thread: the pool finds the
// pictures, as the files are when it runs; a second tap before it is done
// replaces the first.
TEST_F(ChatRowActionsTest, APictureTapFindsThePicturesOffTheMainThread) {
  auto first = received("A", data::MsgTypeImage, "GA", "GA_a.png", data::MsgStatusDone);
  auto second = received("B", data::MsgTypeImage, "GB", "GB_b.png", data::MsgStatusDone);
  const std::vector<MessageObject> rows{first, second};
  writePicture(fileFolder() / "GA_a.png", Qt::red);
  actions.tapImage(first, rows, true);
  actions.tapImage(second, rows, true);
  EXPECT_TRUE(screen.log.empty()) << "nothing found on the main thread";
  // The second row's file comes before the pool reads the folder.
  writePicture(fileFolder() / "GB_b.png", Qt::blue);
  run(0);
  EXPECT_EQ(screen.log, std::vector<std::string>{"picture files 2 at 1"});
  EXPECT_EQ(screen.pictureFiles, (std::vector<std::string>{"GA_a.png", "GB_b.png"}));
}

// A late answer acts only where it was asked: pictures found once the chat
// is no longer on top (a screen pushed over it, or on its way) open no
// viewer; found with the chat back on top, or never gone, they do. So for a
// picture row's tap and for a mixed row's pictures.
TEST_F(ChatRowActionsTest, APictureTapOpensTheViewerOnlyWhileItsScreenIsOnTop) {
  auto picture = received("A", data::MsgTypeImage, "GA", "GA_a.png", data::MsgStatusDone);
  writePicture(fileFolder() / "GA_a.png", Qt::red);
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("262144", "a.png;GA")};
  const std::function<void()> taps[] = {[&] { actions.tapImage(picture, {picture}, true); },
                                        [&] { actions.amplifyImage(mixed, {}); }};
  struct Case {
    const char* name;
    std::function<void(ui::Screen&)> meanwhile;
    bool opens;
  } cases[] = {
      {"still on top", [](ui::Screen&) {}, true},
      {"covered", [](ui::Screen& chat) { chat.beginAppearanceTransition(false, true); chat.endAppearanceTransition(); },
       false},
      {"being covered", [](ui::Screen& chat) { chat.beginAppearanceTransition(false, true); }, false},
      {"covered and back on top",
       [](ui::Screen& chat) {
         chat.beginAppearanceTransition(false, false);
         chat.endAppearanceTransition();
         chat.beginAppearanceTransition(true, false);
         chat.endAppearanceTransition();
       },
       true},
  };
  for (const auto& tap : taps) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      screen.log.clear();
      tap();
      c.meanwhile(*screen.host);
      run(0);
      EXPECT_EQ(screen.log, c.opens ? std::vector<std::string>{"picture files 1 at 0"} : std::vector<std::string>{});
      // On top again for the next case.
      screen.host->endAppearanceTransition();
      screen.host->beginAppearanceTransition(true, false);
      screen.host->endAppearanceTransition();
    }
  }
  // No screen to open over: nothing opens.
  screen.host.reset();
  screen.log.clear();
  for (const auto& tap : taps) tap();
  run(0);
  EXPECT_TRUE(screen.log.empty());
}

TEST_F(ChatRowActionsTest, TappingAnUnfetchedPictureStartsItsDownloadAgainOrWaits) {
  auto failed = received("F", data::MsgTypeImage, "GF", "GF_f.png", data::MsgStatusFailed);
  actions.tapImage(failed, {failed}, false);
  EXPECT_EQ(failed->status, data::MsgStatusFailed);
  EXPECT_TRUE(actions.downloads().mDownloadFileArray().empty());

  actions.tapImage(failed, {failed}, true);
  EXPECT_EQ(failed->status, data::MsgStatusLoading);
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), std::vector<std::string>{"GF"});
  EXPECT_EQ(screen.log, (std::vector<std::string>{"reload F", "reload F"}));
  EXPECT_EQ(screen.started, std::vector<std::string>{"F"});

  // Tapped again while it loads: nothing.
  screen.log.clear();
  actions.tapImage(failed, {failed}, true);
  EXPECT_TRUE(screen.log.empty());
  // Not a picture: ignored.
  actions.tapImage(chattest::storedMessage("T", "bob", kEpoch), {}, true);
  actions.tapImage(nullptr, {}, true);
  EXPECT_TRUE(screen.log.empty());
}

TEST_F(ChatRowActionsTest, AMixedRowsPicturesOpenTheViewerOnTheFirst) {
  // The files of its picture pieces that read.
  writePicture(fileFolder() / "G1_a.png", Qt::red);
  writeFile(fileFolder() / "G2_b.png", "not a picture");
  writePicture(fileFolder() / "G3_c.png", Qt::blue);
  auto mixed = received("X1", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  mixed->mixArray = {piece("262144", "a.png;G1"), piece("1024", "text"), piece("262144", "b.png;G2"),
                     piece("262144", "c.png;G3"), piece("262144", "d.png;G4")};
  QImage one(2, 2, QImage::Format_RGB32);
  actions.amplifyImage(mixed, {ui::Image(one), ui::Image(one)});
  EXPECT_TRUE(screen.log.empty()) << "no file read on the main thread";
  run(0);
  EXPECT_EQ(screen.log, std::vector<std::string>{"picture files 2 at 0"});
  EXPECT_EQ(screen.pictureFiles, (std::vector<std::string>{"G1_a.png", "G3_c.png"}));
  // No file to show: the row's pictures.
  screen.log.clear();
  auto unfetched = received("X2", data::MsgTypeMixed, "", "", data::MsgStatusDone);
  unfetched->mixArray = {piece("262144", "d.png;G4")};
  actions.amplifyImage(unfetched, {ui::Image(one), ui::Image(one)});
  run(0);
  actions.amplifyImage(unfetched, {});
  run(0);
  EXPECT_EQ(screen.log, std::vector<std::string>{"pictures 2 at 0"});
}

// ---- Voice clips

TEST_F(ChatRowActionsTest, ADownloadedClipPlaysUnderEitherStoredName) {
  auto recorded = received("V1", data::MsgTypeSound, "G1", "G1_141201083000.m4a", data::MsgStatusDone);
  recorded->direction = data::MsgDirectionOut;
  writeFile(fileFolder() / "G1_141201083000.m4a", "clip");
  auto downloaded = received("V2", data::MsgTypeSound, "F-2", "G2_141201083100.m4a", data::MsgStatusDone);
  writeFile(fileFolder() / "F-2_G2_141201083100.m4a", "clip");

  actions.tapSound(recorded);
  actions.tapSound(downloaded);
  EXPECT_EQ(thumbMedia->log, (std::vector<std::string>{"play G1_141201083000.m4a", "play F-2_G2_141201083100.m4a"}));
  EXPECT_EQ(thumbMedia->playedMessage, downloaded);
  ASSERT_NE(thumbMedia->player, nullptr);

  // The media manager's reports move the play animation.
  thumbMedia->player->recorderDidStartPlay(downloaded);
  EXPECT_EQ(actions.playingMessage(), downloaded);
  thumbMedia->player->recorderDidStopPlay(downloaded);
  EXPECT_EQ(actions.playingMessage(), nullptr);
  thumbMedia->player->recorderDidStartPlay(recorded);
  thumbMedia->player->recorderDidFailPlay(recorded);
  EXPECT_EQ(screen.log, (std::vector<std::string>{"playing V2", "not playing", "playing V1", "not playing"}));
}

TEST_F(ChatRowActionsTest, AMissingClipIsAskedForAgainAndAFailedOneDownloadedAgain) {
  auto missing = received("V1", data::MsgTypeSound, "G1", "G1_141201083000.m4a", data::MsgStatusDone);
  actions.tapSound(missing);
  auto failed = received("V2", data::MsgTypeSound, "G2", "G2_141201083100.m4a", data::MsgStatusFailed);
  actions.tapSound(failed);
  EXPECT_EQ(failed->status, data::MsgStatusLoading) << "its spinner shows";
  EXPECT_EQ(screen.log, (std::vector<std::string>{"reload V1", "reload V2"}));
  EXPECT_EQ(actions.downloads().mDownloadFileArray(), (std::vector<std::string>{"G1", "G2"}));
  EXPECT_EQ(screen.started, (std::vector<std::string>{"V1", "V2"}));
  run(1);
  EXPECT_EQ(fgetGuids(), (std::vector<std::string>{"G1", "G2"}));
  // The missing clip's request stays out of the client's download list.
  const auto list = core::FileManager::sharedManager()->allDownLoadAttGuidArray();
  EXPECT_EQ(std::count(list.begin(), list.end(), "G1"), 0);
  EXPECT_TRUE(thumbMedia->log.empty());
}

TEST_F(ChatRowActionsTest, RepeatedTapsOnAFailedVoiceRowFetchItOnceWithItsSpinner) {
  files.putFile("G2", "141201083100.m4a", "clip");
  files.stallDownloads = true;
  auto failed = received("V2", data::MsgTypeSound, "G2", "G2_141201083100.m4a", data::MsgStatusFailed);
  for (int i = 0; i < 4; ++i) {
    actions.tapSound(failed);
    run(1);
    EXPECT_EQ(failed->status, data::MsgStatusLoading);
  }
  EXPECT_EQ(fgetGuids(), std::vector<std::string>{"G2"});
  EXPECT_EQ(screen.started, std::vector<std::string>{"V2"});
  EXPECT_TRUE(actions.downloads().isRunning("G2"));
}

TEST_F(ChatRowActionsTest, StoppingForgetsTheClipThisScreenPlayed) {
  auto clip = received("V1", data::MsgTypeSound, "G1", "G1_1.m4a", data::MsgStatusDone);
  actions.stopVoice();
  EXPECT_TRUE(thumbMedia->log.empty());  // nothing played here
  writeFile(fileFolder() / "G1_1.m4a", "clip");
  actions.tapSound(clip);
  thumbMedia->player->recorderDidStartPlay(clip);
  actions.stopVoice();
  EXPECT_EQ(thumbMedia->log.back(), "stop sound");
  EXPECT_EQ(screen.log.back(), "not playing");
}

// ---- Files, folders, documents, HTML, avatars

TEST_F(ChatRowActionsTest, AFileOrFolderTapOpensTheScreenOfItsKind) {
  std::vector<std::string> opened;
  screens::ChatOpenings openings;
  openings.attachmentDetail = [&](ui::Screen& from, const std::string& id, const std::string& name, const std::string& size) {
    opened.push_back("file " + id + " " + name + " " + size);
    screen.pushed(from, "AttachmentDetail");
  };
  openings.folderList = [&](ui::Screen& from, const data::Message& m, std::optional<std::int64_t> type) {
    opened.push_back("folder " + m.messageID.value_or("") + (type ? " typed" : ""));
    screen.pushed(from, "AttachmentList");
  };
  openings.documentDetail = [&](ui::Screen& from, std::shared_ptr<core::DocumentFile> doc) {
    opened.push_back("doc " + doc->ObjID.value_or("") + " " + doc->name.value_or("") + " " +
                     doc->fileSize.value_or("") + " by " + doc->createName.value_or("-"));
    screen.pushed(from, "DocDetail");
  };
  actions.setOpenings(openings);

  // The document's downloaded-file record names its creator.
  data::Attachment record;
  record.attachmentGuid = "D9";
  record.attachmentName = "plan.doc";
  record.attachmentCreater = "Alice";
  record.isDocFile = true;
  ASSERT_TRUE(data::QZDAO::sharedDAO().addAttachmentWith(record));

  auto file = received("M1", data::MsgTypeFile, "G1", "G1_a.txt", data::MsgStatusDone);
  auto folder = received("M2", data::MsgTypeFolder, "", "docs", data::MsgStatusDone);
  folder->attachmentType = "2";
  auto doc = received("M3", data::MsgTypeFile, "D9", "plan.doc", data::MsgStatusDone);
  doc->isDocFile = true;
  auto unknownDoc = received("M4", data::MsgTypeFile, "D10", "memo.doc", data::MsgStatusDone);
  unknownDoc->isDocFile = true;
  for (const auto& m : {file, folder, doc, unknownDoc}) actions.tapAttachment(m);
  EXPECT_EQ(opened, (std::vector<std::string>{"file G1 G1_a.txt 3", "folder M2", "doc D9 plan.doc 3 by Alice",
                                               "doc D10 memo.doc 3 by -"}));
  EXPECT_EQ(screen.log, (std::vector<std::string>{"push AttachmentDetail", "push AttachmentList", "push DocDetail",
                                                   "push DocDetail"}));

  // While a clip is recorded, and for other kinds, nothing opens.
  opened.clear();
  screen.recording = true;
  actions.tapAttachment(file);
  screen.recording = false;
  actions.tapAttachment(received("P", data::MsgTypeImage, "G", "G_p.png", data::MsgStatusDone));
  EXPECT_TRUE(opened.empty());
}

TEST_F(ChatRowActionsTest, UnsetOpeningsOpenNothingAndHtmlAndAvatarsReachTheirScreens) {
  actions.tapAttachment(received("M1", data::MsgTypeFile, "G1", "G1_a.txt", data::MsgStatusDone));
  actions.avatarClick("alice", "Alice");
  EXPECT_TRUE(screen.log.empty());

  std::vector<std::string> people;
  screens::ChatOpenings openings;
  openings.userDetails = [&](ui::Screen& from, const std::string& account, const std::string& name,
                             const screens::ChatRecordSubject& conversation) {
    people.push_back(account + " " + name + " from " + conversation.destinationName);
    screen.pushed(from, "UserDetail");
  };
  actions.setOpenings(openings);
  actions.avatarClick("alice", "Alice");
  actions.avatarClick("", "Nobody");
  EXPECT_EQ(people, std::vector<std::string>{"alice Alice from Bob"});

  auto html = received("H", data::MsgTypeHtml, "", "", data::MsgStatusDone);
  html->content = "<b>hi</b>";
  actions.tapHtml(html);
  EXPECT_EQ(screen.log, (std::vector<std::string>{"push UserDetail", "html <b>hi</b>"}));

  // A screen that is not on a stack opens nothing.
  screen.host.reset();
  actions.avatarClick("alice", "Alice");
  EXPECT_EQ(people.size(), 1u);
}
