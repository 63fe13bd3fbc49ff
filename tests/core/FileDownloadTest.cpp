#include "core/FileManagerFixture.h"

#include <functional>
#include <map>

#include "core/PropertyKeys.h"
#include "core/Verbs.h"
#include "platform/Files.h"
#include "platform/Text.h"

using namespace core;
using namespace filetest;
namespace n = core::notifications;

namespace {

std::string piece(const std::string& guid, const std::optional<std::string>& pointer, const std::string& body) {
  std::vector<std::pair<std::string, std::string>> p{{props::kFguid, guid}};
  if (pointer) p.emplace_back(props::kFpointer, *pointer);
  return peer::fileFormCommand(verbs::kFdata, p, body);
}

std::string info(const std::string& guid, const std::string& name, const std::string& size) {
  return peer::fileFormCommand(verbs::kFinfo,
                               {{props::kFguid, guid}, {props::kFname, name}, {props::kFsize, size}, {props::kFerror, "0"}});
}

}  // namespace

TEST_F(FileManagerTest, SinglePieceDownloadCompletesOnceWithoutProgress) {
  std::string data = randomBytes(5000, 1);
  server.putFile("G1", "photo.jpg", data);

  manager->getFileInfoWithId("G1");
  settle();
  ASSERT_EQ(named(n::kNoticationFileInfoGetData).size(), 1u);
  EXPECT_EQ(std::any_cast<std::string>(named(n::kNoticationFileInfoGetData)[0].object), "G1");
  EXPECT_EQ(stateOf("G1"), transfer::kIsDownloadingInfo);
  auto record = manager->attDict().at("G1");
  EXPECT_EQ(record.attachmentName, "photo.jpg");
  EXPECT_EQ(record.attachmentSize, "5000");
  EXPECT_EQ(record.attachmentError, "0");
  EXPECT_EQ(manager->allDownLoadAttGuidArray(), std::vector<std::string>{"G1"});
  EXPECT_EQ(manager->fileOperationType(), 0u);

  manager->getFileDataWithId("G1", 0);
  settle();
  EXPECT_EQ(manager->currentDownLoadFileID(), "G1");
  EXPECT_TRUE(named(n::kNoticationFileGettingData).empty());
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(named(n::kNoticationFileGetData)[0].record().downloadState(), transfer::kIsDownloadingFininsh);
  EXPECT_EQ(readFile(localFile("G1", "photo.jpg")), data);
  EXPECT_EQ(stateOf("G1"), transfer::kIsDownloadingFininsh);
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  EXPECT_TRUE(manager->isSendNextPack());

  // Recorded in the store even though it came in one piece.
  ASSERT_EQ(context.stored.size(), 1u);
  EXPECT_EQ(context.stored[0].attachmentGuid, "G1");
  EXPECT_EQ(context.stored[0].attachmentName, "photo.jpg");
  EXPECT_EQ(context.stored[0].attachmentSize, "5000");
  EXPECT_FALSE(context.stored[0].isDocFile);
  EXPECT_EQ(context.notices, (std::vector<std::optional<std::string>>{"photo.jpg"}));

  auto fstart = serverGot(verbs::kFstart);
  ASSERT_EQ(fstart.size(), 1u);
  EXPECT_EQ(fstart[0].GetProp(props::kFpointer), "0");
  EXPECT_EQ(fstart[0].GetProp(props::kFguid), "G1");
  EXPECT_EQ(fstart[0].GetProp(props::kSfguid), "G1");
  EXPECT_EQ(fstart[0].GetProp(props::kPlatform), "4");
  EXPECT_EQ(serverGot(verbs::kFget)[0].GetProp(props::kPlatform), "4");
}

TEST_F(FileManagerTest, ThreadsOfTheNotifications) {
  server.putFile("G1", "a.bin", randomBytes(20000, 2));
  download("G1");
  ASSERT_EQ(queueLabels, std::vector<std::string>{"GCD.FileHandleQueue"});
  ASSERT_FALSE(posted.empty());
  for (const auto& p : posted) {
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.onFileQueue, p.name == n::kNoticationFileInfoGetData);
  }
}

class DeliveryTest : public FileManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DeliveryTest, MultiPieceDownloadReportsProgressThenOneCompletion) {
  server.byteByByte = GetParam();
  std::string data = randomBytes(20000, 3);
  server.putFile("G2", "doc.pdf", data);
  download("G2");

  auto progress = named(n::kNoticationFileGettingData);
  ASSERT_EQ(progress.size(), 2u);  // the piece that makes the file posts none
  using Progress = std::map<std::string, std::uint64_t>;
  EXPECT_EQ(std::any_cast<Progress>(progress[0].object), (Progress{{"G2", 16192}}));
  EXPECT_EQ(std::any_cast<Progress>(progress[1].object), (Progress{{"G2", 20000}}));
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  // Progress of the last piece comes before the completion.
  EXPECT_EQ(posted.back().name, n::kNoticationFileGetData);
  EXPECT_EQ(readFile(localFile("G2", "doc.pdf")), data);
  EXPECT_EQ(context.stored.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(WholeAndByteByByte, DeliveryTest, ::testing::Values(false, true));

TEST_F(FileManagerTest, EmptyFileDownloads) {
  server.putFile("G0", "empty.txt", "");
  download("G0");
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_TRUE(fs::exists(localFile("G0", "empty.txt")));
  EXPECT_EQ(fs::file_size(localFile("G0", "empty.txt")), 0u);
  EXPECT_EQ(context.stored.size(), 1u);
}

TEST_F(FileManagerTest, AlreadyCompleteFileIsNotWrittenButCompletesAndIsStored) {
  std::string data = randomBytes(12000, 4);
  server.putFile("G3", "song.mp3", data);
  writeFile(localFile("G3", "song.mp3"), data);
  download("G3", static_cast<std::int64_t>(data.size()));  // resumed at the local size
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_TRUE(named(n::kNoticationFileGettingData).empty());
  EXPECT_EQ(readFile(localFile("G3", "song.mp3")), data);
  EXPECT_EQ(context.stored.size(), 1u);
  EXPECT_EQ(stateOf("G3"), transfer::kIsDownloadingFininsh);
}

// A stale file under the name, shorter or longer than the server's file,
// is replaced by the download. One of the server's size is the whole file
// (only a whole part takes the name): see AFileWholeUnderItsNameEndsTheRequestAsDone.
TEST_F(FileManagerTest, DownloadFromTheStartOverAStaleFileStoresTheRightBytes) {
  std::string data = randomBytes(20000, 40);
  server.putFile("S", "report.pdf", data);
  for (std::size_t staleSize : {std::size_t{5000}, std::size_t{30000}}) {
    SCOPED_TRACE(staleSize);
    writeFile(localFile("S", "report.pdf"), randomBytes(staleSize, 41));
    std::size_t done = named(n::kNoticationFileGetData).size();
    download("S", 0);
    ASSERT_EQ(named(n::kNoticationFileGetData).size(), done + 1);
    EXPECT_EQ(readFile(localFile("S", "report.pdf")), data);
  }
}

TEST_F(FileManagerTest, ResumeBeyondTheLocalFileFailsInsteadOfLeavingAGap) {
  std::string data = randomBytes(20000, 42);
  server.putFile("Q", "q.bin", data);
  writeFile(localFile("Q", "q.bin"), data.substr(0, 1000));
  download("Q", 8000);
  ASSERT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_EQ(stateOf("Q"), transfer::kIsDownloadingUnFinished);
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());
  EXPECT_EQ(readFile(localFile("Q", "q.bin")), data.substr(0, 1000));
}

TEST_F(FileManagerTest, PortOutsideTheRangeConnectsNowhere) {
  context.port = 70000;  // cut to 16 bits it would be 4464
  manager->getFileInfoWithId("G");
  settle();
  EXPECT_TRUE(world.network.attempts().empty());
  EXPECT_FALSE(manager->isConnected());
}

TEST_F(FileManagerTest, DisconnectFailsEveryDownloadInFlightAndTheNextRequestReconnects) {
  server.stallDownloads = true;
  server.putFile("A", "a.bin", randomBytes(100, 5));
  server.putFile("B", "b.bin", randomBytes(100, 6));
  manager->getFileInfoWithId("A");
  manager->getFileInfoWithId("B");
  settle();
  manager->getFileDataWithId("A", 0);
  manager->getFileDataWithId("B", 0);
  settle();
  EXPECT_EQ(manager->allDownLoadAttGuidArray(), (std::vector<std::string>{"A", "B"}));

  server.closeClient();
  settle();
  auto failed = named(n::kNoticationFileGetDataFail);
  ASSERT_EQ(failed.size(), 2u);
  EXPECT_EQ(failed[0].record().attachmentGuid, "A");
  EXPECT_EQ(failed[1].record().attachmentGuid, "B");
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  EXPECT_EQ(stateOf("A"), transfer::kIsDownloadingUnFinished);
  EXPECT_EQ(stateOf("B"), transfer::kIsDownloadingUnFinished);
  EXPECT_FALSE(manager->isConnected());
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());

  server.stallDownloads = false;
  download("A");
  EXPECT_EQ(world.network.connectionsMade(), 2);
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 1u);
}

TEST_F(FileManagerTest, InfoRequestOfAVoiceClipFailsToo) {
  server.putFile("V", "clip.amr", randomBytes(100, 7));
  manager->getFileWithId("V");
  world.loop.runUntilIdle();  // connected; the request waits for the first tick
  ASSERT_TRUE(manager->isConnected());
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  EXPECT_EQ(manager->fileOperationType(), 2u);
  server.closeClient();
  settle();
  ASSERT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_FALSE(named(n::kNoticationFileGetDataFail)[0].object.has_value());  // no record yet
  EXPECT_TRUE(serverGot(verbs::kFget).empty());
}

TEST_F(FileManagerTest, ResumeAfterADropAt40PercentIsByteIdentical) {
  std::string data = randomBytes(100000, 8);
  server.putFile("R", "video.mp4", data);
  server.dropNextConnectionAfterSent(40000);
  download("R");
  ASSERT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_EQ(stateOf("R"), transfer::kIsDownloadingUnFinished);
  EXPECT_FALSE(fs::exists(localFile("R", "video.mp4"))) << "nothing under the file's name until it is whole";
  auto partial = fs::file_size(partFile("R"));
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, 40000u);
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());

  download("R", static_cast<std::int64_t>(partial));
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFstart).back().GetProp(props::kFpointer), std::to_string(partial));
  EXPECT_EQ(platform::md5Hex(readFile(localFile("R", "video.mp4"))), platform::md5Hex(data));
  EXPECT_FALSE(fs::exists(partFile("R")));
  EXPECT_EQ(context.stored.size(), 1u);
}

// The server's machine goes away mid-download: the idle link's keepalive
// probes go unanswered and end the download with its notice within about
// 90 s; asked again from the local size, it completes byte for byte.
TEST_F(FileManagerTest, DownloadOnASilentLinkFailsWithinAboutNinetySecondsAndResumes) {
  std::string data = randomBytes(100000, 32);
  server.putFile("S", "clip.mp4", data);
  server.dropSilently = true;
  server.dropNextConnectionAfterSent(40000);
  manager->getFileInfoWithId("S");
  settle();
  const platform::Duration start = world.loop.elapsed();
  manager->getFileDataWithId("S", 0);
  ASSERT_TRUE(world.loop.runUntil([this] { return !named(n::kNoticationFileGetDataFail).empty(); },
                                  std::chrono::minutes(20)));
  const platform::Duration failedAfter = world.loop.elapsed() - start;
  EXPECT_GE(failedAfter, std::chrono::seconds(89));
  EXPECT_LE(failedAfter, std::chrono::seconds(95));
  EXPECT_EQ(stateOf("S"), transfer::kIsDownloadingUnFinished);
  // One record is read without copying them all.
  ASSERT_TRUE(manager->record("S"));
  EXPECT_EQ(manager->record("S")->downloadState(), transfer::kIsDownloadingUnFinished);
  EXPECT_FALSE(manager->record("no such file"));
  EXPECT_FALSE(fs::exists(localFile("S", "clip.mp4")));
  const auto partial = fs::file_size(partFile("S"));
  EXPECT_GT(partial, 0u);
  EXPECT_LT(partial, 40000u);

  server.dropSilently = false;
  download("S", static_cast<std::int64_t>(partial));
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFstart).back().GetProp(props::kFpointer), std::to_string(partial));
  EXPECT_EQ(platform::md5Hex(readFile(localFile("S", "clip.mp4"))), platform::md5Hex(data));
}

TEST_F(FileManagerTest, UnknownGuidGetsTheServersErrorAndACancel) {
  manager->getFileInfoWithId("NOPE");
  settle();
  auto record = manager->attDict().at("NOPE");
  EXPECT_EQ(record.attachmentError, peer::FakeFileServer::kNoSuchFile);
  EXPECT_FALSE(record.attachmentSize);
  EXPECT_EQ(stateOf("NOPE"), transfer::kIsDownloadingInfo);

  manager->getFileDataWithId("NOPE", 0);
  settle();
  ASSERT_EQ(named(n::kNoticationFileUploadFail).size(), 1u);
  EXPECT_EQ(stateOf("NOPE"), transfer::kIsDownloadingCancel);
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
  EXPECT_FALSE(fs::exists(localFile("NOPE", "")));
  EXPECT_FALSE(fs::exists(partFile("NOPE")));
}

TEST_F(FileManagerTest, CancelWithoutErrorChangesNothing) {
  server.putFile("C", "c.bin", randomBytes(100, 9));
  server.refuseDownload("C", std::nullopt);
  download("C");
  EXPECT_TRUE(named(n::kNoticationFileUploadFail).empty());
  EXPECT_EQ(stateOf("C"), transfer::kIsDownloadingGetData);
  EXPECT_TRUE(manager->isSendNextPack());
  EXPECT_EQ(manager->allDownLoadAttGuidArray(), std::vector<std::string>{"C"});
}

TEST_F(FileManagerTest, UnknownSizeNeverCompletesUntilTheSizeIsKnownAndReached) {
  std::string data = randomBytes(3000, 10);
  server.putFile("U", "u.bin", data);
  // Data asked for without the information first: the size is unknown.
  manager->getFileDataWithId("U", 0);
  settle();
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());
  EXPECT_EQ(stateOf("U"), transfer::kIsDownloadingData);
  EXPECT_EQ(fs::file_size(partFile("U")), 3000u);
  EXPECT_FALSE(fs::exists(localFile("U", "")));

  // A server that announces a non-number is no better.
  server.sendToClient(peer::fileFormCommand(verbs::kFinfo, {{props::kFguid, "U"}, {props::kFsize, "lots"}}));
  settle();
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());

  server.sendToClient(peer::fileFormCommand(verbs::kFinfo, {{props::kFguid, "U"}, {props::kFsize, "3000"}}));
  settle();
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(stateOf("U"), transfer::kIsDownloadingFininsh);
}

// A download cut short is never complete, and nothing of it lies under the
// file's name: its part keeps what came, and a resume from the part's size
// puts the whole file under its name.
TEST_F(FileManagerTest, TruncatedDownloadIsNeverReportedCompleteNorFoundUnderItsName) {
  std::string data = randomBytes(30000, 11);
  server.putFile("T", "t.bin", data);
  server.stallDownloads = true;
  download("T");
  server.sendToClient(piece("T", "0", data.substr(0, 8096)));
  server.sendToClient(piece("T", "8096", data.substr(8096, 8096)));
  server.closeClient();
  settle();
  EXPECT_TRUE(named(n::kNoticationFileGetData).empty());
  EXPECT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_FALSE(fs::exists(localFile("T", "t.bin")));
  EXPECT_EQ(fs::file_size(partFile("T")), 16192u);
  EXPECT_EQ(FileTransfers::resumePoint(*context.folder, "T", "t.bin", data.size()), 16192u);

  server.stallDownloads = false;
  download("T", 16192);
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFstart).back().GetProp(props::kFpointer), "16192");
  EXPECT_EQ(readFile(localFile("T", "t.bin")), data);
  EXPECT_FALSE(fs::exists(partFile("T")));
}

// A file an earlier version left under its name, cut short: resumed from
// its size, it becomes the download's part (out of sight meanwhile) and is
// whole under its name at the end.
TEST_F(FileManagerTest, AFileLeftShortUnderItsNameByAnEarlierVersionIsResumedFromIt) {
  const std::string data = randomBytes(30000, 31);
  server.putFile("L", "l.bin", data);
  writeFile(localFile("L", "l.bin"), data.substr(0, 12000));
  EXPECT_EQ(FileTransfers::resumePoint(*context.folder, "L", "l.bin", data.size()), 12000u);
  EXPECT_EQ(FileTransfers::resumePoint(*context.folder, "L", "l.bin", 12000), 0u) << "whole by that size";
  EXPECT_EQ(FileTransfers::resumePoint(*context.folder, "L", "l.bin", std::nullopt), 0u) << "nothing tells";
  server.stallDownloads = true;
  download("L", 12000);
  server.sendToClient(piece("L", "12000", data.substr(12000, 8096)));
  settle();
  EXPECT_FALSE(fs::exists(localFile("L", "l.bin"))) << "the short file is the part now";
  EXPECT_EQ(fs::file_size(partFile("L")), 20096u);
  server.sendToClient(piece("L", "20096", data.substr(20096)));
  settle();
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_EQ(serverGot(verbs::kFstart).back().GetProp(props::kFpointer), "12000");
  EXPECT_EQ(readFile(localFile("L", "l.bin")), data);
  EXPECT_FALSE(fs::exists(partFile("L")));
}

// A second screen reckons a resume from the part of a running download,
// and its request reaches the file queue after that download has finished:
// the whole file stays whole. The request ends as done at once and fetches
// nothing, so a piece on the way and the link dropping then change nothing
// and tell no failure.
TEST_F(FileManagerTest, AResumeReckonedFromAPartThatBecameWholeEndsAsDone) {
  const std::string data = randomBytes(30000, 51);
  server.putFile("R", "r.bin", data);
  server.pieceSize = 1000;
  server.pieceInterval = std::chrono::milliseconds(5);
  manager->getFileInfoWithId("R");
  settle();
  manager->getFileDataWithId("R", 0);
  ASSERT_TRUE(world.loop.runUntil([this] { return named(n::kNoticationFileGettingData).size() >= 3; },
                                  std::chrono::seconds(5)));
  const std::uint64_t from = FileTransfers::resumePoint(*context.folder, "R", "r.bin", data.size());
  ASSERT_GT(from, 0u);
  ASSERT_LT(from, data.size());
  world.loop.runFor(std::chrono::seconds(5));
  ASSERT_TRUE(readFile(localFile("R", "r.bin")) == data);
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);

  server.stallDownloads = true;
  manager->getFileDataWithId("R", static_cast<std::int64_t>(from));
  settle();
  server.sendToClient(piece("R", std::nullopt, data.substr(from, 1000)));
  settle();
  server.closeClient();
  settle();
  EXPECT_EQ(serverGot(verbs::kFstart).size(), 1u) << "nothing asked for again";
  EXPECT_TRUE(readFile(localFile("R", "r.bin")) == data) << "the whole file under its name";
  EXPECT_FALSE(fs::exists(partFile("R")));
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 2u) << "the late request ended as done";
  EXPECT_TRUE(named(n::kNoticationFileGetDataFail).empty());
  EXPECT_EQ(stateOf("R"), transfer::kIsDownloadingFininsh);
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
}

// Whether the file under its name is whole is told by the server's size,
// else by the size its completed download recorded in the store. A whole
// file ends the request as done, whatever offset it names, and keeps its
// bytes; a file of no known whole size is never taken for the part.
TEST_F(FileManagerTest, AFileWholeUnderItsNameEndsTheRequestAsDone) {
  struct Case {
    const char* guid;
    std::optional<std::string> announced;  // the server's "fsize"
    std::optional<std::uint64_t> recorded;
    std::int64_t from;
    bool done;
  };
  const std::string data = randomBytes(20000, 52);
  const std::string kept = randomBytes(20000, 53);  // another file of the same size
  const Case cases[] = {
      {"A", "20000", std::nullopt, 0, true},
      {"B", "20000", std::nullopt, 8000, true},
      {"C", std::nullopt, 20000, 8000, true},
      {"D", "20000", 30000, 0, true},  // the server's size first
      {"E", std::nullopt, std::nullopt, 8000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.guid);
    server.putFile(c.guid, "w.bin", data);
    server.announceSize(c.guid, c.announced);
    if (c.recorded) context.recorded[c.guid] = *c.recorded;
    writeFile(localFile(c.guid, "w.bin"), kept);
    const std::size_t starts = serverGot(verbs::kFstart).size();
    const std::size_t done = named(n::kNoticationFileGetData).size();
    const std::size_t failed = named(n::kNoticationFileGetDataFail).size();
    download(c.guid, c.from);
    EXPECT_TRUE(readFile(localFile(c.guid, "w.bin")) == kept) << "the file under its name is left as it is";
    EXPECT_EQ(serverGot(verbs::kFstart).size(), starts + (c.done ? 0 : 1));
    EXPECT_EQ(named(n::kNoticationFileGetData).size(), done + (c.done ? 1 : 0));
    if (c.done) {
      EXPECT_EQ(named(n::kNoticationFileGetDataFail).size(), failed);
      EXPECT_EQ(stateOf(c.guid), transfer::kIsDownloadingFininsh);
    }
  }
}

// Once the part has taken the file's name the folder is synced, so after a
// power cut the whole file lies under its name, not a part to continue.
TEST_F(FileManagerTest, TheFolderIsSyncedOnceThePartHasTakenTheFilesName) {
  struct Seen {
    fs::path folder;
    bool whole = false;
    bool part = false;
  };
  std::vector<Seen> seen;
  platform::watchFolderSyncs([&](const fs::path& folder) {
    seen.push_back({folder, fs::exists(localFile("Y", "y.bin")), fs::exists(partFile("Y"))});
  });
  struct Unwatch {
    ~Unwatch() { platform::watchFolderSyncs({}); }
  } unwatch;
  const std::string data = randomBytes(20000, 54);
  server.putFile("Y", "y.bin", data);
  download("Y");
  ASSERT_TRUE(readFile(localFile("Y", "y.bin")) == data);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].folder, *context.folder);
  EXPECT_TRUE(seen[0].whole);
  EXPECT_FALSE(seen[0].part);
}

// A piece goes only where the file ends after the previous one, and where
// its "fpointer" says when it names one: one that does not fit there (or
// runs past the announced size) fails the download, which keeps the bytes
// written in order; asked again from the local size, the file completes.
TEST_F(FileManagerTest, APieceThatDoesNotFitFailsTheDownloadAndARetryResumes) {
  const std::string data = randomBytes(40, 12);
  server.putFile("P", "p.bin", data);
  server.sendPointers = true;
  struct Case {
    const char* name;
    std::optional<std::string> pointer;
    std::size_t from, length;
    std::string extra;
  };
  const std::vector<Case> cases{
      {"a duplicate", "0", 0, 10, ""},
      {"an overlap", "5", 5, 10, ""},
      {"after a gap", "30", 30, 5, ""},
      {"a negative offset", "-5", 0, 5, ""},
      {"no number", "x1", 10, 5, ""},
      {"past the size", "10", 10, 30, "EXTRA"},
      {"past the size, without an offset", std::nullopt, 10, 30, "EXTRA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(localFile("P", "p.bin"));
    fs::remove(partFile("P"));
    posted.clear();
    context.stored.clear();
    server.stallDownloads = true;
    download("P");
    server.sendToClient(piece("P", "0", data.substr(0, 10)));
    settle();
    server.sendToClient(piece("P", c.pointer, data.substr(c.from, c.length) + c.extra));
    settle();
    ASSERT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
    EXPECT_EQ(stateOf("P"), transfer::kIsDownloadingUnFinished);
    EXPECT_EQ(readFile(partFile("P")), data.substr(0, 10));
    // What still comes of the failed download is written nowhere.
    server.sendToClient(piece("P", "10", data.substr(10, 5)));
    settle();
    EXPECT_EQ(readFile(partFile("P")), data.substr(0, 10));
    EXPECT_FALSE(fs::exists(localFile("P", "p.bin")));
    EXPECT_TRUE(named(n::kNoticationFileGetData).empty());

    server.stallDownloads = false;
    download("P", 10);
    EXPECT_EQ(serverGot(verbs::kFstart).back().GetProp(props::kFpointer), "10");
    ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
    EXPECT_EQ(readFile(localFile("P", "p.bin")), data);
    EXPECT_EQ(context.stored.size(), 1u);
  }
}

// Pieces that name no offset are the file's next bytes, in order.
TEST_F(FileManagerTest, PiecesWithoutAnOffsetFollowOneAnother) {
  const std::string data = randomBytes(40, 20);
  server.putFile("N", "n.bin", data);
  server.stallDownloads = true;
  download("N");
  for (std::size_t at = 0; at < data.size(); at += 15) {
    server.sendToClient(piece("N", std::nullopt, data.substr(at, 15)));
    settle();
  }
  EXPECT_EQ(readFile(localFile("N", "n.bin")), data);
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  using Progress = std::map<std::string, std::uint64_t>;
  std::vector<std::uint64_t> totals;
  for (const auto& p : named(n::kNoticationFileGettingData)) totals.push_back(std::any_cast<Progress>(p.object).at("N"));
  EXPECT_EQ(totals, (std::vector<std::uint64_t>{30, 40}));
  // After the completion a further piece changes nothing.
  server.sendToClient(piece("N", std::nullopt, data.substr(0, 10)));
  settle();
  EXPECT_EQ(readFile(localFile("N", "n.bin")), data);
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 1u);
}

// One download per file: asked for again while it runs (by another screen,
// or from an offset, or with a smaller bound), the request joins it. The
// file is fetched once, and its end is told once to all who asked.
TEST_F(FileManagerTest, ARequestForAFileThatIsDownloadingJoinsIt) {
  const std::string data = randomBytes(30000, 13);
  server.putFile("J", "j.bin", data);
  server.pieceSize = 1000;
  server.pieceInterval = std::chrono::milliseconds(5);
  manager->getFileInfoWithId("J");
  settle();
  manager->getFileDataWithId("J", 0);
  ASSERT_TRUE(world.loop.runUntil([this] { return named(n::kNoticationFileGettingData).size() >= 3; },
                                  std::chrono::seconds(5)));
  manager->getFileDataWithId("J", 0);
  manager->getFileDataWithId("J", 1000);
  manager->getFileDataWithId("J", 0, 10);  // joins: the running download's bound holds
  world.loop.runFor(std::chrono::seconds(5));
  EXPECT_EQ(serverGot(verbs::kFstart).size(), 1u);
  EXPECT_EQ(readFile(localFile("J", "j.bin")), data);
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  EXPECT_TRUE(named(n::kNoticationFileGetDataFail).empty());
  EXPECT_EQ(context.stored.size(), 1u);
  EXPECT_EQ(stateOf("J"), transfer::kIsDownloadingFininsh);
}

TEST_F(FileManagerTest, HostileNamesStayInsideTheFileFolder) {
  server.stallDownloads = true;
  const std::string guid = "../../g";
  server.putFile(guid, "plain.txt", "evil");
  manager->getFileInfoWithId(guid);
  settle();
  std::string name = std::string("../../../evil") + '\x01' + '\x7f' + ".sh" + '\0' + "x";
  server.sendToClient(info(guid, name, "4"));
  settle();
  manager->getFileDataWithId(guid, 0);
  settle();
  server.sendToClient(piece(guid, "0", "evil"));
  settle();
  ASSERT_EQ(named(n::kNoticationFileGetData).size(), 1u);
  // The guid's separators are escaped, the name's dropped.
  const fs::path local = *context.folder / "%2E%2E%2F%2E%2E%2Fg_evil.shx";
  EXPECT_EQ(readFile(local), "evil");
  // Nothing but the one file, and nothing beside the folder.
  std::vector<fs::path> everything;
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) everything.push_back(e.path());
  std::sort(everything.begin(), everything.end());
  EXPECT_EQ(everything, (std::vector<fs::path>{dir.path() / "alice", *context.folder, local}));
}

// A local file that cannot be opened ends the download with its failure
// notice: the record never stays "downloading".
TEST_F(FileManagerTest, ALocalFileThatCannotBeOpenedFailsTheDownload) {
  struct Case {
    const char* what;
    std::function<void()> breakFolder;
  } cases[] = {
      {"no account folder", [this] { context.folder.reset(); }},
      {"a folder where the file goes", [this] { fs::create_directories(localFile("N2", "n.bin")); }},
  };
  const auto folder = context.folder;
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    context.folder = folder;
    const std::string guid = "N" + std::to_string(++n);
    server.putFile(guid, "n.bin", randomBytes(100, 13));
    manager->disconnection();  // the next connection takes the folder as it is now
    settle();
    posted.clear();
    c.breakFolder();
    download(guid);
    EXPECT_TRUE(named(n::kNoticationFileGetData).empty());
    EXPECT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
    EXPECT_EQ(stateOf(guid), transfer::kIsDownloadingUnFinished);
    EXPECT_TRUE(context.stored.empty());
  }
}

// Long names, and guid/name pairs that once shared a local name, each
// download into a file of their own.
TEST_F(FileManagerTest, LongAndOnceCollidingNamesDownloadIntoFilesOfTheirOwn) {
  std::string chinese;
  for (int i = 0; i < 100; ++i) chinese += "季";
  chinese += ".pdf";
  const std::pair<std::string, std::string> files[] = {
      {"G1", chinese},
      {"X", "Q3_report.pdf"},
      {"X_Q3", "report.pdf"},
  };
  std::map<std::string, std::string> sent;
  unsigned seed = 20;
  for (const auto& [guid, name] : files) {
    sent[guid] = randomBytes(9000, ++seed);
    server.putFile(guid, name, sent[guid]);
    download(guid);
  }
  EXPECT_EQ(named(n::kNoticationFileGetData).size(), 3u);
  EXPECT_TRUE(named(n::kNoticationFileGetDataFail).empty());
  for (const auto& [guid, name] : files) {
    SCOPED_TRACE(guid);
    const fs::path local = FileTransfers::downloadFilePath(*context.folder, guid, name);
    EXPECT_EQ(readFile(local), sent[guid]);
    EXPECT_LE(local.filename().string().size(), FileTransfers::kLocalNameBytes);
    EXPECT_EQ(stateOf(guid), transfer::kIsDownloadingFininsh);
  }
}

TEST_F(FileManagerTest, InfoRefreshesAFinishedRecordWithoutChangingItsState) {
  std::string data = randomBytes(100, 14);
  server.putFile("F", "f.bin", data);
  download("F");
  ASSERT_EQ(stateOf("F"), transfer::kIsDownloadingFininsh);
  server.sendToClient(peer::fileFormCommand(
      verbs::kFinfo, {{props::kFguid, "F"}, {props::kFname, "g.bin"}, {props::kFsize, "7"}, {props::kFerror, "9"}}));
  settle();
  auto record = manager->attDict().at("F");
  EXPECT_EQ(stateOf("F"), transfer::kIsDownloadingFininsh);
  EXPECT_EQ(record.attachmentName, "g.bin");
  EXPECT_EQ(record.attachmentSize, "7");
  EXPECT_EQ(record.attachmentError, "9");
}

// A file the server sized above the download's bound is not asked for, and
// what the other threads read of it says so, as the failure notice does.
TEST_F(FileManagerTest, AFileSizedAboveTheBoundIsNotAskedForAndReadsTooLargeEverywhere) {
  server.putFile("BIG", "big.bin", randomBytes(5000, 15));
  manager->getFileInfoWithId("BIG");
  settle();
  ASSERT_EQ(stateOf("BIG"), transfer::kIsDownloadingInfo);
  const std::size_t fstarts = serverGot(verbs::kFstart).size();
  manager->getFileDataWithId("BIG", 0, 100);
  settle();
  EXPECT_EQ(serverGot(verbs::kFstart).size(), fstarts);
  ASSERT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_EQ(named(n::kNoticationFileGetDataFail)[0].record().downloadState(), transfer::kIsDownloadingTooLarge);
  EXPECT_EQ(stateOf("BIG"), transfer::kIsDownloadingTooLarge);
  EXPECT_TRUE(manager->allDownLoadAttGuidArray().empty());
}

TEST_F(FileManagerTest, IgnoredRepliesAndPiecesNobodyAskedFor) {
  server.putFile("I", "i.bin", randomBytes(10, 15));
  manager->getFileInfoWithId("I");
  settle();
  std::size_t before = posted.size();
  auto records = manager->attDict();
  server.sendToClient(peer::fileFormCommand(verbs::kFget, {{props::kFguid, "I"}}));
  server.sendToClient(peer::fileFormCommand("fwhatever", {{props::kFguid, "I"}}));
  server.sendToClient(peer::fileFormCommand(verbs::kFok, {{props::kFguid, "UNKNOWN"}}));
  server.sendToClient(piece("I", "0", "unasked"));
  server.sendToClient(peer::fileFormCommand(verbs::kFstart, {{props::kFguid, "I"}, {props::kFpointer, "0"}}));
  settle();
  EXPECT_EQ(posted.size(), before);
  EXPECT_EQ(manager->attDict(), records);
  EXPECT_FALSE(fs::exists(localFile("I", "i.bin")));
  EXPECT_TRUE(serverGot(verbs::kFdata).empty());
}

TEST_F(FileManagerTest, FramingErrorDropsTheConnection) {
  server.putFile("E", "e.bin", randomBytes(100, 16));
  server.stallDownloads = true;
  download("E");
  ASSERT_TRUE(manager->isConnected());
  std::string bad = std::string("\0\0\0\x20", 4) + "fdata\nfguid:E\ncontent-length:-4\n\n";
  server.sendToClient(bad + piece("E", "0", "late"));
  settle();
  EXPECT_FALSE(manager->isConnected());
  EXPECT_EQ(named(n::kNoticationFileGetDataFail).size(), 1u);
  EXPECT_FALSE(fs::exists(localFile("E", "e.bin")));
}

TEST_F(FileManagerTest, ReplyInProgressSurvivesANewDownloadRequest) {
  std::string data = randomBytes(20000, 17);
  server.putFile("S", "s.bin", data);
  server.stallDownloads = true;
  manager->getFileDataWithId("S", 0);  // the download list stays empty
  settle();
  // Half of a reply is in the buffer when the next download starts.
  std::string reply = piece("S", "0", data.substr(0, 8096));
  server.sendToClient(reply.substr(0, 100));
  world.loop.runUntilIdle();
  manager->getFileInfoWithId("S2");
  world.loop.runUntilIdle();
  server.sendToClient(reply.substr(100));
  settle();
  EXPECT_EQ(readFile(partFile("S")), data.substr(0, 8096));
}
