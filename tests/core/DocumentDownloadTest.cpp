// Downloads from the document server: storing, naming, errors and a lost
// connection; and GB18030 reply lines cut inside a character.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/DocumentFixture.h"
#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TempDir.h"

using namespace core;
using doctest::DocumentFixture;
using doctest::fileAt;
using doctest::kOwnUserID;
namespace fs = std::filesystem;

namespace {

class DocumentDownloadTest : public DocumentFixture {
 protected:
  // Every test starts with the public root added, before any folder is listed.
  void SetUp() override { addPublicRoot(); }

  // Adds the file, lists its folder and answers the client's record of it.
  std::shared_ptr<DocumentFile> listed(const peer::FakeDocFile& file) {
    // Lists folder "0100" with class "102" after adding the file, then picks the listing's record
    // with the same ObjID. It returns null when the listing lacks that record, which the tests
    // assert against.
    server.addFile("0100", file);
    manager.getChildDocumentsListWithObjID("0100", "102");
    run();
    auto items = listings().back();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (fileAt(items, i)->ObjID == file.objID) return fileAt(items, i);
    return nullptr;
  }

  // The creator "Bob" is what the stored record's createName later shows.
  static peer::FakeDocFile doc(const std::string& objID, const std::string& name, std::string bytes) {
    peer::FakeDocFile f;
    f.objID = objID;
    f.name = name;
    f.bytes = std::move(bytes);
    f.creator = "Bob";
    return f;
  }

  // Downloads land under alice/Document inside the test's temporary directory.
  fs::path docFolder() const { return dir.path() / "alice" / "Document"; }

  // Lists every entry below the folder, recursively, as sorted relative paths, so comparisons do
  // not depend on directory order; a missing folder gives an empty list.
  std::vector<std::string> filesIn(const fs::path& folder) const {
    std::vector<std::string> names;
    if (!fs::exists(folder)) return names;
    for (const auto& e : fs::recursive_directory_iterator(folder)) names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(DocumentDownloadTest, DownloadIsWrittenPostedAndListedAmongDownloadedFiles) {
  // The length 13 is given explicitly because the bytes hold a NUL, where construction from a C
  // string would stop. The 0xff, CR and LF bytes show that the body is written byte for byte.
  std::string bytes("\x00\x01\xff binary\r\n\n", 13);
  auto file = listed(doc("0300", "plan.bin", bytes));
  ASSERT_TRUE(file);
  manager.downloadDocument(file);
  // The ID is set as soon as the download is asked for, and it is cleared once the download ends,
  // as checked at the end.
  EXPECT_EQ(manager.downloadDocumentFileID(), "0300");
  run();

  const KvxCommand& ask = server.received().back();
  // The request is "DDNF" with 16 as its first argument, a single-space RootID, the listing's
  // ClassID and ObjID, an empty UserName and the own user's ID.
  ASSERT_EQ(ask.cmdName, "DDNF");
  EXPECT_EQ(ask.GetArg(1), "16");
  EXPECT_EQ(ask.GetProp("RootID"), " ");
  EXPECT_EQ(ask.GetProp("ClassID"), "100");
  EXPECT_EQ(ask.GetProp("ObjID"), "0300");
  EXPECT_EQ(ask.GetProp("UserName"), "");
  EXPECT_EQ(ask.GetProp("UserID"), kOwnUserID);

  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
  EXPECT_TRUE(failures().empty());
  EXPECT_EQ(platform::readWholeFile(docFolder() / "plan.bin"), bytes);
  ASSERT_EQ(account.stored.size(), 1u);
  const DownloadedDocument& stored = account.stored[0];
  EXPECT_EQ(stored.objID, "0300");
  EXPECT_EQ(stored.name, "plan.bin");
  // The size is stored as the decimal byte count, here "13".
  EXPECT_EQ(stored.size, std::to_string(bytes.size()));
  EXPECT_EQ(stored.createName, "Bob");
  EXPECT_EQ(stored.createDate, file->createDate);
  EXPECT_EQ(stored.modifyDate, file->modifyDate);
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
  EXPECT_EQ(manager.allDownLoadDocFileArray().size(), 1u);
}

TEST_F(DocumentDownloadTest, FirstDownloadOfAFreshClientWaitsForTheLogin) {
  // A record with only an ObjID, not taken from a listing, on a client that has not logged in yet.
  auto file = std::make_shared<DocumentFile>();
  file->ObjID = "0300";
  server.addFile("0100", doc("0300", "a.txt", "abc"));
  // Holding "DUSE" leaves the login unanswered, and no "DDNF" is sent until it is released.
  server.hold("DUSE");
  manager.downloadDocument(file);
  run();
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"DUSE"});
  server.release("DUSE");
  run();
  EXPECT_EQ(server.receivedVerbs(), (std::vector<std::string>{"DUSE", "DDNF"}));
  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
  // No record was asked for with this ObjID's details: creator and dates stay empty.
  ASSERT_EQ(account.stored.size(), 1u);
  EXPECT_EQ(account.stored[0].createName, std::nullopt);
}

TEST_F(DocumentDownloadTest, ReplyFileNamesAreReducedToOneSafeName) {
  int row = 0;
  // Each row gives a reply name and the single file name expected for it. A missing second column
  // means "", and "!" means the download must fail and store nothing.
  for (const auto& r : testsupport::readTable("document_file_names.tsv")) {
    ++row;
    const std::string replyName = r.at(0);
    const std::string expected = r.size() > 1 ? r[1] : "";
    SCOPED_TRACE("table row " + std::to_string(row) + ": \"" + replyName + "\"");
    // Posts, stored records and the user's folder are reset for each row, so each row's checks see
    // only its own download.
    posts.clear();
    account.stored.clear();
    fs::remove_all(dir.path() / "alice");
    peer::FakeDocFile f = doc("n" + std::to_string(row), "named", "content " + std::to_string(row));
    f.replyName = replyName;
    server.addFile("0100", f);
    auto record = std::make_shared<DocumentFile>();
    record->ObjID = f.objID;
    manager.downloadDocument(record);
    run();
    EXPECT_EQ(manager.downloadDocumentFileID(), "");
    if (expected == "!") {
      EXPECT_TRUE(finished().empty());
      ASSERT_EQ(failures().size(), 1u);
      EXPECT_EQ(failures()[0].begin()->first, f.objID);
      EXPECT_TRUE(account.stored.empty());
      // A refused name may leave either no user folder at all or an empty document folder, and
      // both pass.
      EXPECT_TRUE(filesIn(dir.path() / "alice").empty() || filesIn(docFolder()).empty());
    } else {
      EXPECT_EQ(finished(), std::vector<std::string>{f.objID});
      EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{expected});
      EXPECT_EQ(platform::readWholeFile(docFolder() / expected), f.bytes);
      ASSERT_EQ(account.stored.size(), 1u);
      EXPECT_EQ(account.stored[0].name, expected);
    }
    // Nothing ever lands outside the document folder.
    EXPECT_EQ(filesIn(dir.path() / "alice"), [&] {
      std::vector<std::string> inside{"Document"};
      for (const auto& n : filesIn(docFolder())) inside.push_back("Document/" + n);
      return inside;
    }());
  }
}

TEST_F(DocumentDownloadTest, ReplacesAnEarlierCopyOfTheSameName) {
  fs::create_directories(docFolder());
  ASSERT_TRUE(platform::writeFileAtomically(docFolder() / "a.txt", "old and longer content"));
  auto file = listed(doc("0300", "a.txt", "new"));
  manager.downloadDocument(file);
  run();
  // The old file was longer, so reading back exactly "new" shows the file was replaced whole
  // rather than overwritten in place.
  EXPECT_EQ(platform::readWholeFile(docFolder() / "a.txt"), "new");
}

TEST_F(DocumentDownloadTest, FailedWriteReportsTheErrorAndStoresNothing) {
  // Without the account's folder the write cannot happen: there is one failure naming the ObjID
  // with a non-empty message, nothing is stored, and the ID is cleared.
  account.hasFolder = false;
  auto file = listed(doc("0300", "a.txt", "abc"));
  manager.downloadDocument(file);
  run();
  EXPECT_TRUE(finished().empty());
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].size(), 1u);
  EXPECT_EQ(failures()[0].begin()->first, "0300");
  EXPECT_FALSE(failures()[0].begin()->second.empty());
  EXPECT_TRUE(account.stored.empty());
  EXPECT_EQ(manager.downloadDocumentFileID(), "");

  // A folder where a file should be: the write itself fails.
  account.hasFolder = true;
  // A directory named b.txt stands where the file would go, so the write itself fails and a second
  // failure is posted.
  fs::create_directories(docFolder() / "b.txt");
  auto second = listed(doc("0301", "b.txt", "abc"));
  manager.downloadDocument(second);
  run();
  EXPECT_EQ(failures().size(), 2u);
  EXPECT_TRUE(account.stored.empty());
}

TEST_F(DocumentDownloadTest, ErrorDuringADownloadPostsItsCode) {
  peer::FakeDocFile f = doc("0300", "a.txt", "abc");
  // The server answers the request with error code 23, which is posted unchanged against the
  // ObjID; no file is written.
  f.errorCode = "23";
  auto file = listed(f);
  manager.downloadDocument(file);
  run();
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0], (std::map<std::string, std::string>{{"0300", "23"}}));
  EXPECT_TRUE(finished().empty());
  EXPECT_TRUE(account.stored.empty());
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
  EXPECT_TRUE(filesIn(docFolder()).empty());
}

TEST_F(DocumentDownloadTest, DownloadIdIsClearedBeforeTheErrorIsPosted) {
  peer::FakeDocFile f = doc("0300", "a.txt", "abc");
  f.errorCode = "23";
  auto file = listed(f);
  std::string idSeen = "unset";
  // The observer reads the ID while the error is being posted, to show that it is already empty by
  // then.
  auto watch = world.notifications.observe(notifications::kNotificationErrorDownloadDoc,
                                           [&](const platform::Notification&) { idSeen = manager.downloadDocumentFileID(); });
  manager.downloadDocument(file);
  run();
  EXPECT_EQ(idSeen, "");
}

TEST_F(DocumentDownloadTest, ErrorWithNoDownloadPendingPostsNothing) {
  manager.getChildDocumentsListWithObjID("no-such-folder", "101");
  run();
  // An ERR that arrives when no download runs, after a listing of a missing folder, posts neither
  // a failure nor a finish.
  server.sendNow(peer::FakeDocumentServer::encodeReply("ERR", {"5"}, {}));
  run();
  EXPECT_TRUE(failures().empty());
  EXPECT_TRUE(finished().empty());
}

TEST_F(DocumentDownloadTest, ErrorNamingAnotherRequestLeavesTheDownloadRunning) {
  auto file = listed(doc("0300", "a.txt", "abc"));
  // Holding the answer keeps the download running while the listing's ERR arrives. That ERR names
  // "DLSD", so the download is untouched and completes once released.
  server.hold("DDNF");
  manager.downloadDocument(file);
  manager.getChildDocumentsListWithObjID("no-such-folder", "101");  // answered by "ERR" for "DLSD"
  run();
  EXPECT_TRUE(failures().empty());
  EXPECT_EQ(manager.downloadDocumentFileID(), "0300");
  server.release("DDNF");
  run();
  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
}

TEST_F(DocumentDownloadTest, LostConnectionFailsTheRunningDownload) {
  auto file = listed(doc("0300", "a.txt", "abc"));
  server.hold("DDNF");
  manager.downloadDocument(file);
  run();
  // Closing while the answer is held fails the download and clears its ID.
  server.closeConnection();
  run();
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].begin()->first, "0300");
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
}

// A download whose answer never comes ends after a minute with its notice;
// the connection it was asked on is closed and a new one logs in, so the
// answer, however late, never meets the next download: that one is written
// to its own file, and the first one's to none.
TEST_F(DocumentDownloadTest, AnUnansweredDownloadEndsAfterAMinuteAndItsLateAnswerGoesNowhere) {
  auto first = listed(doc("0300", "first.txt", "first document"));
  auto second = listed(doc("0301", "second.txt", "second document"));
  server.hold("DDNF");
  manager.downloadDocument(first);
  run();
  ASSERT_EQ(countReceived("DDNF"), 1u);
  // One millisecond short of the silence limit the download still runs; the next millisecond ends
  // it with the did-not-answer message.
  world.loop.runFor(DocumentManager::kDownloadSilence - platform::Duration(1));
  EXPECT_TRUE(failures().empty());
  EXPECT_EQ(manager.downloadDocumentFileID(), "0300");
  const std::size_t connections = server.connectionCount();

  world.loop.runFor(platform::Duration(1));
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0], (std::map<std::string, std::string>{{"0300", "The document server did not answer"}}));
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
  // Closed and opened again: a new connection that logged in.
  run();
  // The closed connection is replaced by one more connection, which logs in with "DUSE".
  EXPECT_EQ(server.connectionCount(), connections + 1);
  EXPECT_TRUE(manager.isLogin());
  EXPECT_EQ(server.receivedVerbs().back(), "DUSE");

  // The held answer was on the closed connection; the next download is answered at once.
  server.release("DDNF");
  // The release delivers nothing to the new connection, so the second download gets only its own
  // document.
  manager.downloadDocument(second);
  run();
  EXPECT_EQ(finished(), std::vector<std::string>{"0301"});
  EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{"second.txt"});
  EXPECT_EQ(platform::readWholeFile(docFolder() / "second.txt"), "second document");
  // Two more minutes bring no further failure and no further connection.
  world.loop.runFor(platform::seconds(120));
  EXPECT_EQ(failures().size(), 1u);
  EXPECT_EQ(server.connectionCount(), connections + 1);
}

// An answer that keeps coming, however slowly, is not cut off: each of its
// bytes gives it another minute.
TEST_F(DocumentDownloadTest, AnAnswerArrivingSlowlyIsNotCutOff) {
  auto file = listed(doc("0300", "slow.txt", ""));
  server.hold("DDNF");
  manager.downloadDocument(file);
  run();
  const std::string body(30, 'x');
  const std::string reply =
      peer::FakeDocumentServer::encodeReply("DDNF", {}, {{"filename", "slow.txt"}}, body);
  // The header is the reply minus its 30-byte body. The pieces end after the header and then after
  // 10, 20 and all 30 body bytes, each sent after a 50 s wait: 200 s in all, with no gap as long
  // as a minute.
  const std::size_t header = reply.size() - body.size();
  // The header after 50 s, then ten bytes every 50 s.
  std::size_t sent = 0;
  for (std::size_t upTo : {header, header + 10, header + 20, reply.size()}) {
    world.loop.runFor(platform::seconds(50));
    ASSERT_TRUE(server.sendNow(reply.substr(sent, upTo - sent)));
    sent = upTo;
    run();
  }
  EXPECT_TRUE(failures().empty());
  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
  EXPECT_EQ(platform::readWholeFile(docFolder() / "slow.txt"), body);
  world.loop.runFor(platform::seconds(120));
  EXPECT_TRUE(failures().empty());
}

TEST_F(DocumentDownloadTest, DocumentOf100MiBGoesToItsFileAsItArrives) {
  // 100 × 1024 × 1024 = 104857600 bytes, produced by the fake server's generator.
  constexpr std::int64_t kSize = 100LL * 1024 * 1024;
  peer::FakeDocFile big = doc("0900", "big image.iso", "");
  big.generatedSize = kSize;
  auto file = listed(big);
  std::vector<DocumentDownloadProgress> progress;
  std::vector<std::uintmax_t> onDisk;  // bytes in the document folder at each notice
  // At each progress notice the observer sums the bytes already in the document folder, to compare
  // them with what the notice reports.
  auto token = world.notifications.observe(notifications::kNotificationDownloadingDoc, [&](const platform::Notification& n) {
    progress.push_back(std::any_cast<DocumentDownloadProgress>(n.object));
    std::uintmax_t bytes = 0;
    for (const auto& e : fs::directory_iterator(docFolder())) bytes += fs::file_size(e.path());
    onDisk.push_back(bytes);
  });
  manager.downloadDocument(file);
  run();

  ASSERT_EQ(postsOf<std::string>(notifications::kNotificationFininshDownloadDoc), std::vector<std::string>{"0900"});
  // A notice each mebibyte, the bytes already in the file or on their way
  // to it (written off the main thread), none held back.
  ASSERT_EQ(progress.size(), 100u);
  for (std::size_t i = 0; i < progress.size(); ++i) {
    EXPECT_EQ(progress[i].objID, "0900");
    // The i-th notice reports (i + 1) MiB received, 100 notices for 100 MiB, and each notice gives
    // the full size as its total.
    EXPECT_EQ(progress[i].received, static_cast<std::int64_t>(i + 1) << 20);
    EXPECT_EQ(progress[i].total, kSize);
    // At most 64 KiB may still be on their way to the file when a notice is posted.
    EXPECT_GE(onDisk[i] + (1u << 16), static_cast<std::uintmax_t>(progress[i].received)) << i;
  }
  // The space in "big image.iso" is dropped from the stored name.
  EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{"bigimage.iso"});
  fs::path stored = docFolder() / "bigimage.iso";
  ASSERT_EQ(fs::file_size(stored), static_cast<std::uintmax_t>(kSize));
  std::ifstream in(stored, std::ios::binary);
  std::vector<char> chunk(1 << 20);
  std::uint64_t at = 0, wrong = 0;
  // Reads in 1 MiB chunks, and the gcount test keeps a final short read. Each byte is compared
  // with the one the server generated for its offset.
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i, ++at)
      if (chunk[static_cast<std::size_t>(i)] != peer::FakeDocumentServer::generatedByte(at)) ++wrong;
  }
  EXPECT_EQ(at, static_cast<std::uint64_t>(kSize));
  EXPECT_EQ(wrong, 0u);
  ASSERT_EQ(account.stored.size(), 1u);
  EXPECT_EQ(account.stored[0].size, std::to_string(kSize));
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
}

// A document is refused before any byte is written when it would leave
// less than a gibibyte free in the document folder.
TEST_F(DocumentDownloadTest, ADocumentLargerThanTheFreeSpaceIsRefusedBeforeWriting) {
  // A 300-byte document; each case sets the free space the account reports.
  const std::string bytes(300, 'd');
  // With kSpaceKeptFree + 299 free, taking 300 bytes leaves one byte less than kSpaceKeptFree, so
  // the document is refused. With + 300 exactly kSpaceKeptFree is left, so it is written. 1 MiB
  // free is refused, and unknown free space lets the write go ahead.
  struct Case {
    const char* what;
    std::optional<std::uint64_t> free;
    bool written;
  } cases[] = {
      {"leaves less than a gibibyte", DocumentManager::kSpaceKeptFree + 299, false},
      {"less than a gibibyte free at all", 1 << 20, false},
      {"free space unknown: a failing write still fails", std::nullopt, true},
      {"leaves a gibibyte", DocumentManager::kSpaceKeptFree + 300, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    posts.clear();
    account.stored.clear();
    fs::remove_all(docFolder());
    account.free = c.free;
    // Each case gets its own ObjID, "0701" to "0704".
    const std::string objID = "070" + std::to_string(++n);
    auto file = listed(doc(objID, "scan.pdf", bytes));
    std::vector<std::string> onDiskAtNotice;
    // The observer takes the folder listing at the moment the error is posted, which shows the
    // refusal came before any byte was written.
    auto token = world.notifications.observe(notifications::kNotificationErrorDownloadDoc,
                                             [&](const platform::Notification&) { onDiskAtNotice = filesIn(docFolder()); });
    manager.downloadDocument(file);
    run();
    if (c.written) {
      EXPECT_EQ(postsOf<std::string>(notifications::kNotificationFininshDownloadDoc), std::vector<std::string>{objID});
      EXPECT_EQ(platform::readWholeFile(docFolder() / "scan.pdf"), bytes);
      continue;
    }
    ASSERT_EQ(failures().size(), 1u);
    EXPECT_EQ(failures()[0].begin()->first, objID);
    EXPECT_EQ(failures()[0].begin()->second, "There is not enough free space for the document");
    EXPECT_TRUE(onDiskAtNotice.empty()) << "refused before a byte was written";
    EXPECT_TRUE(filesIn(docFolder()).empty());
    EXPECT_TRUE(account.stored.empty());
    EXPECT_EQ(manager.downloadDocumentFileID(), "");
  }
}

TEST_F(DocumentDownloadTest, ConnectionLostWithinTheBodyLeavesNoFileBehind) {
  peer::FakeDocFile big = doc("0901", "half.bin", "");
  // A 4 MiB document; the connection is closed from the server side when the 2 MiB notice is
  // posted.
  big.generatedSize = 4 << 20;
  auto file = listed(big);
  auto token = world.notifications.observe(notifications::kNotificationDownloadingDoc, [&](const platform::Notification& n) {
    if (std::any_cast<DocumentDownloadProgress>(n.object).received == 2 << 20) server.closeConnection();
  });
  manager.downloadDocument(file);
  run();
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].begin()->first, "0901");
  EXPECT_TRUE(postsOf<std::string>(notifications::kNotificationFininshDownloadDoc).empty());
  EXPECT_TRUE(filesIn(docFolder()).empty());
  EXPECT_TRUE(account.stored.empty());

  // Asked again, it comes whole under its name.
  token = {};
  // token was reset just before, so this second run is not cut at 2 MiB.
  manager.downloadDocument(file);
  run();
  EXPECT_EQ(postsOf<std::string>(notifications::kNotificationFininshDownloadDoc), std::vector<std::string>{"0901"});
  EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{"half.bin"});
  EXPECT_EQ(fs::file_size(docFolder() / "half.bin"), static_cast<std::uintmax_t>(big.generatedSize));
  EXPECT_EQ(account.stored.size(), 1u);
}

// A document whose bytes have all come is in place once its file is
// written, whatever ends its connection meanwhile: it is recorded with its
// file, and announced. A logout ends it instead, after its last byte as
// within its body: nothing is announced and no file of it is left.
TEST_F(DocumentDownloadTest, ALostConnectionAfterTheLastByteKeepsTheDocumentALogoutDoesNot) {
  constexpr std::int64_t kSize = 4 << 20;
  fs::create_directories(docFolder());
  // These end a download after some of its bytes have come; the logout is disconnection followed
  // by clearing the download ID.
  const std::function<void()> serverCloses = [this] { server.closeConnection(); };
  const std::function<void()> logout = [this] {
    manager.disconnection();
    manager.setDownloadDocumentFileID({});
  };
  struct Case {
    const char* what;
    std::int64_t endAt;  // bytes received when it ends
    std::function<void()> end;
    bool kept;
  } cases[] = {
      {"the server closes the connection after the last byte", kSize, serverCloses, true},
      {"a logout after the last byte", kSize, logout, false},
      {"a logout within the body", 2 << 20, logout, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    account.stored.clear();
    // Another document's file of the same name, which this one would replace.
    ASSERT_TRUE(platform::writeFileAtomically(docFolder() / "plan.bin", "an older document"));
    // ObjIDs "070", "071" and "072", one per case, each downloaded over an older plan.bin that
    // belongs to another document.
    const std::string objID = "07" + std::to_string(n++);
    peer::FakeDocFile big = doc(objID, "plan.bin", "");
    big.generatedSize = kSize;
    auto file = listed(big);
    ASSERT_TRUE(file);
    posts.clear();
    auto token = world.notifications.observe(notifications::kNotificationDownloadingDoc, [&](const platform::Notification& p) {
      // Posting the end to the loop runs it after the notice handler returns, not inside the
      // manager's own notice.
      if (std::any_cast<DocumentDownloadProgress>(p.object).received == c.endAt) world.loop.post(c.end);
    });
    manager.downloadDocument(file);
    run();
    EXPECT_TRUE(failures().empty());
    EXPECT_EQ(manager.downloadDocumentFileID(), "");
    // Only plan.bin is there in every case, so no partial or temporary file remains.
    EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{"plan.bin"}) << "no partial file";
    if (c.kept) {
      EXPECT_EQ(finished(), std::vector<std::string>{objID});
      EXPECT_EQ(fs::file_size(docFolder() / "plan.bin"), static_cast<std::uintmax_t>(kSize));
      ASSERT_EQ(account.stored.size(), 1u);
      EXPECT_EQ(account.stored[0].objID, objID);
      EXPECT_EQ(account.stored[0].name, "plan.bin");
    } else {
      // After a logout nothing is announced or stored, and the older document's content is still
      // in the file.
      EXPECT_TRUE(finished().empty());
      EXPECT_EQ(platform::readWholeFile(docFolder() / "plan.bin"), "an older document");
      EXPECT_TRUE(account.stored.empty());
    }
  }
}

// A document followed by more bytes than its header announced, with no
// other reply awaited, or by bytes that make no reply, is not kept: its
// download fails saying so, no file of it is left, and the connection, out
// of step, is closed (the next request connects again). A reply that was
// asked for may follow it.
TEST_F(DocumentDownloadTest, MoreBytesThanAnnouncedAreNotKept) {
  fs::create_directories(docFolder());
  const std::string document = "the plan";
  // A complete "DLSD" reply listing one file, used in the last case as the bytes that follow the
  // document.
  const std::string listingReply =
      peer::FakeDocumentServer::encodeReply("DLSD", {}, {}, "<FSML><FILE ObjID=\"s1\">a.txt</FILE></FSML>");
  // The first three cases send bytes past the announced size that form no awaited reply: whole, in
  // 7-byte pieces, or while a listing waits. Only the last case, a listing that was asked for, is
  // taken as the next reply.
  struct Case {
    const char* what;
    std::string more;      // what follows the announced bytes
    std::size_t pieces;    // the reply goes out in pieces of this many bytes (0: whole)
    bool listingAsked;     // a listing is awaited meanwhile
    bool kept;
  } cases[] = {
      {"the rest of a longer file", std::string(5000, 'x'), 0, false, false},
      {"the rest of a longer file, in pieces", std::string(5000, 'x'), 7, false, false},
      {"the rest of a longer file, a listing awaited", "x\ny\n\n", 0, true, false},
      {"a listing asked for", listingReply, 0, true, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    account.stored.clear();
    ASSERT_TRUE(platform::writeFileAtomically(docFolder() / "plan.txt", "an older document"));
    const std::string objID = "08" + std::to_string(n++);
    auto file = listed(doc(objID, "plan.txt", document));
    ASSERT_TRUE(file);
    posts.clear();
    if (c.listingAsked) {
      // Holding the listing makes it wait while the download runs, so the extra bytes arrive while
      // a reply is awaited.
      server.hold("DLSD");
      manager.getChildDocumentsListWithObjID("0100", "102");
      run();
    }
    const std::size_t connections = server.connectionCount();
    server.setChunkSize(c.pieces);
    // The next "DDNF" answer is the document reply with its announced size, followed by c.more.
    server.answerNextWith("DDNF", peer::FakeDocumentServer::encodeReply("DDNF", {}, {{"filename", "plan.txt"}}, document) +
                                      c.more);
    manager.downloadDocument(file);
    run();
    // Restored so that later listings and the next case go out whole.
    server.setChunkSize(0);
    EXPECT_EQ(filesIn(docFolder()), std::vector<std::string>{"plan.txt"}) << "no partial file";
    if (c.kept) {
      EXPECT_TRUE(failures().empty());
      EXPECT_EQ(finished(), std::vector<std::string>{objID});
      EXPECT_EQ(platform::readWholeFile(docFolder() / "plan.txt"), document);
      EXPECT_EQ(account.stored.size(), 1u);
      EXPECT_EQ(listings().size(), 1u);
      EXPECT_TRUE(server.isConnected());
    } else {
      ASSERT_EQ(failures().size(), 1u);
      EXPECT_EQ(failures()[0], (std::map<std::string, std::string>{
                                   {objID, "The document server sent more than the document's size"}}));
      EXPECT_TRUE(finished().empty());
      EXPECT_EQ(platform::readWholeFile(docFolder() / "plan.txt"), "an older document");
      EXPECT_TRUE(account.stored.empty());
      EXPECT_FALSE(server.isConnected());
      // When out-of-step bytes close the connection, the awaited listing fails too, and the
      // failure is posted for folder "0100".
      if (c.listingAsked)
        EXPECT_EQ(postsOf<std::string>(notifications::kNotificationChildDocumentsListFailed),
                  std::vector<std::string>{"0100"});
    }
    EXPECT_EQ(manager.downloadDocumentFileID(), "");
    // Releasing the held listing and running must not open a new connection: reconnecting waits
    // for the next request.
    server.release("DLSD");
    run();
    EXPECT_EQ(server.connectionCount(), connections) << "no new connection yet";
  }
}

TEST_F(DocumentDownloadTest, RefusedLoginFailsTheWaitingDownloadWithItsCode) {
  // The server's account no longer matches the client's, so the login itself is refused.
  server.setAccount("alice", "other", "R1");
  auto record = std::make_shared<DocumentFile>();
  record->ObjID = "0300";
  manager.downloadDocument(record);
  run();
  EXPECT_EQ(server.receivedVerbs(), std::vector<std::string>{"DUSE"});
  ASSERT_EQ(failures().size(), 1u);
  // The failure carries the login's refusal code against the ObjID, and no "DDNF" was sent.
  EXPECT_EQ(failures()[0], (std::map<std::string, std::string>{{"0300", peer::FakeDocumentServer::kLoginRefusedCode}}));
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
}

TEST_F(DocumentDownloadTest, DownloadWithNoServerToReachFailsAtOnce) {
  // With no host the failure is posted inside downloadDocument itself, before the loop runs.
  account.host = std::nullopt;
  auto record = std::make_shared<DocumentFile>();
  record->ObjID = "0300";
  manager.downloadDocument(record);
  ASSERT_EQ(failures().size(), 1u);
  EXPECT_EQ(failures()[0].begin()->first, "0300");
  EXPECT_EQ(manager.downloadDocumentFileID(), "");
}

TEST_F(DocumentDownloadTest, DocumentArrivingWithNoDownloadRunningIsDropped) {
  listRoots();
  // A document reply that arrives after only a root listing is dropped: no post, no record and no
  // file.
  server.sendNow(peer::FakeDocumentServer::encodeReply("DDNF", {}, {{"filename", "stray.txt"}}, "xyz"));
  run();
  EXPECT_TRUE(posts.empty());
  EXPECT_TRUE(account.stored.empty());
  EXPECT_TRUE(filesIn(docFolder()).empty());
}

TEST_F(DocumentDownloadTest, ReplyLinesCutInsideACharacterAreJoinedBeforeDecoding) {
  // "文" is two GB18030 bytes, "😀" four.
  auto file = listed(doc("0300", "a.txt", "abc"));
  std::string reply = peer::FakeDocumentServer::encodeReply("DDNF", {}, {{"filename", "文😀档.txt"}}, "body");
  const std::string wen = platform::utf8ToGb18030("文");
  const std::string smile = platform::utf8ToGb18030("😀");
  ASSERT_EQ(wen.size(), 2u);
  ASSERT_EQ(smile.size(), 4u);
  // inWen is one byte into the two bytes of 文, and inSmile is two bytes into the four of 😀, so two
  // of the three sends end inside a character.
  std::size_t inWen = reply.find(wen) + 1;
  std::size_t inSmile = reply.find(smile) + 2;
  server.hold("DDNF");
  manager.downloadDocument(file);
  run();
  // Each piece is run on its own, so the manager holds each partial line before the rest arrives.
  server.sendNow(reply.substr(0, inWen));
  run();
  server.sendNow(reply.substr(inWen, inSmile - inWen));
  run();
  server.sendNow(reply.substr(inSmile));
  run();
  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
  // The name decoded from GB18030 keeps both characters.
  EXPECT_EQ(platform::readWholeFile(docFolder() / "文😀档.txt"), "body");
}

TEST_F(DocumentDownloadTest, EveryReplyByteInAReadOfItsOwn) {
  // One byte per read, so every multi-byte character and every line ending is split across reads.
  server.setChunkSize(1);
  peer::FakeDocFile f = doc("0300", "季度 报告.txt", "第一季度");
  auto file = listed(f);
  ASSERT_TRUE(file);
  // The listing keeps the space in the name, while the file below is stored without it.
  EXPECT_EQ(file->name, "季度 报告.txt");
  manager.downloadDocument(file);
  run();
  EXPECT_EQ(finished(), std::vector<std::string>{"0300"});
  EXPECT_EQ(platform::readWholeFile(docFolder() / "季度报告.txt"), "第一季度");
}

}  // namespace
