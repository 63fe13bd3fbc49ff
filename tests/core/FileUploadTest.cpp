/*
 * Upload tests on the shared fixture. Each test writes a file into the account folder, hands it to
 * updateFileInfoWithPath, runs the simulated loop, and then inspects what the fake server
 * received, the notices posted and the manager's record. The cases cover piece layout and
 * resumption from a table, escaping of the announced name, pacing at the first tick, refusals by
 * the server and up front, dropped and silent links, a file vanishing before the go-ahead, and
 * disconnection.
 */
#include "core/FileManagerFixture.h"
#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "platform/Text.h"
#include "support/TempDir.h"

using namespace core;
using namespace filetest;
namespace n = core::notifications;

namespace {

// Turns "offset:length" items separated by commas into pairs, with "-" meaning no pieces. For
// example, "0:5,5:3" gives {(0,5),(5,3)}.
std::vector<std::pair<std::uint64_t, std::uint64_t>> parsePieces(const std::string& text) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  if (text == "-") return out;
  std::size_t from = 0;
  while (from < text.size()) {
    std::size_t comma = text.find(',', from);
    std::string item = text.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    std::size_t colon = item.find(':');
    out.emplace_back(std::stoull(item.substr(0, colon)), std::stoull(item.substr(colon + 1)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return out;
}

}  // namespace

// Each row gives the file size, the offset the server already holds, and the expected pieces.
TEST_F(FileManagerTest, UploadPiecesTable) {
  for (const auto& row : testsupport::readTable("file_upload_pieces.tsv")) {
    std::size_t size = std::stoul(row.at(0));
    std::size_t resumeAt = std::stoul(row.at(1));
    SCOPED_TRACE("size " + row[0] + " from " + row[1]);
    std::string guid = "UP-" + row[0] + "-" + row[1];
    std::string name = guid + ".bin";
    // The seed comes from size plus offset, so each row uploads its own content.
    std::string data = randomBytes(size, static_cast<unsigned>(size + resumeAt));
    fs::path path = *context.folder / name;
    writeFile(path, data);
    // Pre-seeds the server with the file's name, size, full MD5 and first resumeAt bytes, so the
    // upload has to continue from that offset.
    if (resumeAt > 0) {
      auto& held = server.storedFile(guid);
      held = peer::FakeFileServer::StoredFile{name, size, platform::md5Hex(data), data.substr(0, resumeAt)};
    }
    // Clears what earlier rows left behind, so the checks see only this row's traffic and notices.
    server.received.clear();
    posted.clear();

    ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), name, guid, false));
    // updateFileInfoWithPath returned before the file queue ran. Running the loop idle lets the
    // queued task register the upload.
    world.loop.runUntilIdle();  // the file queue takes the upload; the caller did not wait for it
    EXPECT_EQ(manager->currentUploadFileID(), guid);
    settle();

    ASSERT_FALSE(server.received.empty());
    // The first command on the link has to be the fupload announcement, carrying name, guid, size,
    // MD5 and platform.
    const KvxCommand& announce = server.received.front();
    EXPECT_EQ(announce.GetParam(0), verbs::kFupload);
    EXPECT_EQ(announce.GetProp(props::kFname), name);
    EXPECT_EQ(announce.GetProp(props::kFguid), guid);
    EXPECT_EQ(announce.GetProp(props::kFsize), std::to_string(size));
    EXPECT_EQ(announce.GetProp(props::kFmd5), platform::md5Hex(data));
    EXPECT_EQ(announce.GetProp(props::kPlatform), "4");

    std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;
    // For each fdata piece, the offset and length are recorded, content-length has to match the
    // payload, and the payload has to equal that slice of the file.
    for (const auto& c : serverGot(verbs::kFdata)) {
      std::uint64_t at = std::stoull(c.GetProp(props::kFpointer).value_or("-1"));
      pieces.emplace_back(at, c.content.size());
      EXPECT_EQ(c.GetProp(props::kContentLength), std::to_string(c.content.size()));
      EXPECT_EQ(c.GetProp(props::kFguid), guid);
      EXPECT_EQ(c.GetProp(props::kPlatform), "4");
      EXPECT_EQ(c.content, data.substr(static_cast<std::size_t>(at), c.content.size()));
    }
    // Pieces are compared in send order, so both the layout and the order come from the table.
    EXPECT_EQ(pieces, parsePieces(row.at(2)));
    EXPECT_EQ(server.refusedPieces, 0);

    ASSERT_EQ(named(n::kNoticationFileUploadData).size(), 1u);
    FileTransferRecord record = named(n::kNoticationFileUploadData)[0].record();
    EXPECT_EQ(record.attachmentGuid, guid);
    EXPECT_EQ(record.attachmentName, name);
    EXPECT_EQ(record.attachmentSize, std::to_string(size));
    EXPECT_EQ(record.uploadState(), transfer::kIsUploadFininsh);
    // Besides the notice, the manager's own record ends in the finished upload state, and the
    // server holds the whole file.
    EXPECT_EQ(manager->attDict().at(guid).uploadState(), transfer::kIsUploadFininsh);
    ASSERT_NE(server.file(guid), nullptr);
    EXPECT_EQ(server.file(guid)->data, data);
  }
}

TEST_F(FileManagerTest, UploadAnnouncementIsEscapedAndTheDocumentFlagKept) {
  // The name contains a space and a percent sign to exercise escaping.
  fs::path path = *context.folder / "my 100% file.txt";
  writeFile(path, "hello");
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "my 100% file.txt", "G-1", true));
  world.loop.runUntilIdle();  // the file queue takes the upload
  auto pending = manager->attDict().at("G-1");
  EXPECT_TRUE(pending.isDocFile);
  EXPECT_EQ(pending.uploadState(), transfer::kIsUploadingGetData);
  EXPECT_EQ(pending.customInfo.size(), 1u);
  settle();
  // The space goes out as %20 and the percent sign as %%, while the server stores the name as it
  // was given.
  EXPECT_EQ(serverGot(verbs::kFupload).at(0).GetProp(props::kFname), "my%20100%%%20file.txt");
  EXPECT_EQ(server.file("G-1")->name, "my 100% file.txt");
  EXPECT_EQ(named(n::kNoticationFileUploadData).size(), 1u);
}

// The connection opens on the idle run, but nothing goes out until the send timer's first tick. No
// command has been sent at 9 ms and one at 10 ms.
TEST_F(FileManagerTest, NothingLeavesBeforeTheFirstTick) {
  fs::path path = *context.folder / "a.txt";
  writeFile(path, "abc");
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "a.txt", "T1", false));
  EXPECT_FALSE(manager->isConnected());
  world.loop.runUntilIdle();
  EXPECT_TRUE(manager->isConnected());
  EXPECT_TRUE(server.received.empty());
  world.loop.runFor(std::chrono::milliseconds(9));
  EXPECT_TRUE(server.received.empty());
  world.loop.runFor(std::chrono::milliseconds(1));
  EXPECT_EQ(server.received.size(), 1u);
}

TEST_F(FileManagerTest, RefusedUploads) {
  struct Case {
    std::optional<std::string> ferror;
    bool fails;
  };
  // A refusal with ferror "500" posts one upload-fail notice and marks the download state
  // cancelled. A reply without ferror posts nothing and leaves no download state. In both cases
  // the upload state stays at getting data and no fdata is ever sent.
  for (const Case& c : {Case{"500", true}, Case{std::nullopt, false}}) {
    SCOPED_TRACE(c.ferror.value_or("no ferror"));
    std::string guid = "REF-" + c.ferror.value_or("none");
    fs::path path = *context.folder / (guid + ".txt");
    writeFile(path, randomBytes(9000, 1));
    server.refuseUpload(guid, c.ferror);
    posted.clear();
    ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), guid + ".txt", guid, false));
    settle();
    EXPECT_EQ(named(n::kNoticationFileUploadFail).size(), c.fails ? 1u : 0u);
    EXPECT_TRUE(named(n::kNoticationFileUploadData).empty());
    auto record = manager->attDict().at(guid);
    EXPECT_EQ(record.uploadState(), transfer::kIsUploadingGetData);
    if (c.fails) {
      EXPECT_EQ(record.downloadState(), transfer::kIsDownloadingCancel);
      EXPECT_EQ(named(n::kNoticationFileUploadFail)[0].record(), record);
    } else {
      EXPECT_FALSE(record.downloadState());
    }
    // In both cases isSendNextPack is true again after the refusal.
    EXPECT_TRUE(manager->isSendNextPack());
  }
  EXPECT_TRUE(serverGot(verbs::kFdata).empty());
}

TEST_F(FileManagerTest, UploadIsRefusedUpFront) {
  fs::path file = *context.folder / "x.txt";
  writeFile(file, "x");
  // A missing file, a directory and an offline status each return false at once, with no record
  // and no connection. A signing-in status is accepted.
  EXPECT_FALSE(manager->updateFileInfoWithPath((*context.folder / "missing.txt").string(), "missing.txt", "M", false));
  EXPECT_FALSE(manager->updateFileInfoWithPath(context.folder->string(), "File", "D", false));
  appDelegate.setUserStatus(UserStatusOffline);
  EXPECT_FALSE(manager->updateFileInfoWithPath(file.string(), "x.txt", "O", false));
  settle();
  EXPECT_TRUE(manager->attDict().empty());
  EXPECT_EQ(world.network.connectionsMade(), 0);

  appDelegate.setUserStatus(UserStatusSigningIn);
  EXPECT_TRUE(manager->updateFileInfoWithPath(file.string(), "x.txt", "S", false));
  settle();
  EXPECT_EQ(named(n::kNoticationFileUploadData).size(), 1u);
}

TEST_F(FileManagerTest, DroppedUploadFailsAndResumesWhereTheServerStopped) {
  std::string data = randomBytes(100000, 21);
  fs::path path = *context.folder / "big.bin";
  writeFile(path, data);
  // The server drops the connection once it has received 30000 bytes, which fails the upload with
  // one notice.
  server.dropNextConnectionAfterReceived(30000);
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "big.bin", "BIG", false));
  settle();
  ASSERT_EQ(named(n::kNoticationFileUploadFail).size(), 1u);
  EXPECT_EQ(named(n::kNoticationFileUploadFail)[0].record().attachmentGuid, "BIG");
  EXPECT_EQ(manager->attDict().at("BIG").downloadState(), transfer::kIsDownloadingUnFinished);
  std::size_t held = server.file("BIG")->data.size();
  EXPECT_GT(held, 0u);
  EXPECT_LT(held, 30000u);
  // The server holds only whole pieces, so what it keeps is a non-zero multiple of kPieceSize
  // below 30000.
  EXPECT_EQ(held % FileTransfers::kPieceSize, 0u);

  server.received.clear();
  // The retry's first fdata starts at exactly the held offset and runs on a second connection, and
  // the finished file's MD5 matches the original.
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "big.bin", "BIG", false));
  settle();
  ASSERT_EQ(named(n::kNoticationFileUploadData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFdata).front().GetProp(props::kFpointer), std::to_string(held));
  EXPECT_EQ(platform::md5Hex(server.file("BIG")->data), platform::md5Hex(data));
  EXPECT_EQ(world.network.connectionsMade(), 2);
}

// The server's machine goes away mid-upload without a word: the pieces
// written after that stay unacknowledged, and the link's user time-out ends
// the upload with its notice within about 90 s (not the quarter of an hour
// of the system's retransmissions). Sent again, it goes on from the offset
// the server names.
TEST_F(FileManagerTest, UploadOnASilentLinkFailsWithinAboutNinetySecondsAndResumesAtTheServersOffset) {
  std::string data = randomBytes(100000, 31);
  fs::path path = *context.folder / "big.bin";
  writeFile(path, data);
  // The link goes quiet instead of closing. The failure is expected between 90 and 95 s after the
  // call, and the 20-minute limit only bounds the loop.
  server.dropSilently = true;
  server.dropNextConnectionAfterReceived(30000);
  const platform::Duration start = world.loop.elapsed();
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "big.bin", "BIG", false));
  ASSERT_TRUE(world.loop.runUntil([this] { return !named(n::kNoticationFileUploadFail).empty(); },
                                  std::chrono::minutes(20)));
  const platform::Duration failedAfter = world.loop.elapsed() - start;
  EXPECT_GE(failedAfter, std::chrono::seconds(90));
  EXPECT_LE(failedAfter, std::chrono::seconds(95));
  EXPECT_EQ(named(n::kNoticationFileUploadFail).size(), 1u);
  EXPECT_TRUE(named(n::kNoticationFileUploadData).empty());
  const std::size_t held = server.file("BIG")->data.size();
  EXPECT_GT(held, 0u);
  EXPECT_LT(held, 30000u);

  server.dropSilently = false;
  server.received.clear();
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "big.bin", "BIG", false));
  settle();
  ASSERT_EQ(named(n::kNoticationFileUploadData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFdata).front().GetProp(props::kFpointer), std::to_string(held));
  EXPECT_EQ(platform::md5Hex(server.file("BIG")->data), platform::md5Hex(data));
}

TEST_F(FileManagerTest, FileGoneBeforeTheGoAheadFailsTheUpload) {
  fs::path path = *context.folder / "gone.txt";
  writeFile(path, "soon gone");
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "gone.txt", "GONE", false));
  // The file is removed after the call has returned but before the server's go-ahead, so the
  // upload fails and no data is sent.
  fs::remove(path);
  settle();
  EXPECT_EQ(named(n::kNoticationFileUploadFail).size(), 1u);
  EXPECT_TRUE(serverGot(verbs::kFdata).empty());
}

TEST_F(FileManagerTest, DisconnectionFailsUploadsAndDownloadsInFlight) {
  // stallDownloads keeps the download in flight, and refuseUpload with no ferror keeps the upload
  // waiting for a go-ahead that never comes.
  server.stallDownloads = true;
  server.putFile("D", "d.bin", randomBytes(10, 22));
  download("D");
  fs::path path = *context.folder / "u.bin";
  writeFile(path, randomBytes(50000, 23));
  server.refuseUpload("U", std::nullopt);      // the server never answers with a go-ahead
  ASSERT_TRUE(manager->updateFileInfoWithPath(path.string(), "u.bin", "U", false));
  settle();
  ASSERT_TRUE(manager->isConnected());

  // Disconnecting posts exactly one failure for each transfer in flight.
  EXPECT_TRUE(manager->disconnection());
  settle();
  EXPECT_FALSE(manager->isConnected());
  EXPECT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_EQ(named(n::kNoticationFileUploadFail).size(), 1u);

  // Nothing of the old connection goes out on the next one.
  server.received.clear();
  server.stallDownloads = false;
  download("D");
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  // After reconnecting, the download completes and the old upload's announcement is not sent
  // again.
  EXPECT_TRUE(serverGot(verbs::kFupload).empty());
}
