#include <gtest/gtest.h>

#include <fstream>

#include "data/StoredAttachmentFile.h"
#include "support/TempDir.h"

namespace {

using data::storedAttachmentFile;

data::Message clip(const std::string& guid, const std::string& name) {
  data::Message m;
  m.msgType = data::MsgTypeSound;
  m.attachmentGuid = guid;
  m.attachmentName = name;
  return m;
}

void touch(const std::filesystem::path& path) { std::ofstream(path) << "clip"; }

TEST(StoredAttachmentFile, ANameAlonePicksAFileOnlyForAMessageSentFromThisDevice) {
  testsupport::TempDir dir;
  const auto folder = dir.path();
  touch(folder / "GUID1_141201083000.m4a");       // recorded here
  touch(folder / "F-77_GUID2_141201083100.m4a");  // downloaded: attachment ID, "_", name
  touch(folder / "AB12_contract.jpg");            // a colleague's download
  std::filesystem::create_directory(folder / "F-79_dir.m4a");
  enum class From { Here, OtherDevice, Peer };
  struct Case {
    const char* what;
    From from;
    std::string guid, name;
    std::optional<std::filesystem::path> found;
  } cases[] = {
      {"recorded here", From::Here, "GUID1", "GUID1_141201083000.m4a", folder / "GUID1_141201083000.m4a"},
      {"received, named with its ID", From::Peer, "GUID1", "GUID1_141201083000.m4a", folder / "GUID1_141201083000.m4a"},
      {"received, bare name", From::Peer, "F-77", "GUID2_141201083100.m4a", folder / "F-77_GUID2_141201083100.m4a"},
      {"received, neither form present", From::Peer, "F-78", "GUID3_141201083200.m4a", std::nullopt},
      {"a peer naming another file", From::Peer, "G9", "AB12_contract.jpg", std::nullopt},
      {"another device naming another file", From::OtherDevice, "G9", "AB12_contract.jpg", std::nullopt},
      {"a folder is no file", From::Peer, "F-79", "dir.m4a", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::Message m = clip(c.guid, c.name);
    m.direction = c.from == From::Peer ? data::MsgDirectionIn : data::MsgDirectionOut;
    m.isMoreDevieceMsg = c.from == From::OtherDevice;
    EXPECT_EQ(storedAttachmentFile(folder, m), c.found);
  }
}

TEST(StoredAttachmentFile, NamesFromPeersNeverLeadOutOfTheFolder) {
  testsupport::TempDir dir;
  const auto folder = dir.path() / "File";
  std::filesystem::create_directory(folder);
  touch(dir.path() / "secret.m4a");
  touch(folder / "F-1_secret.m4a");
  struct Case {
    std::string guid, name;
    std::optional<std::filesystem::path> found;
  } cases[] = {
      {"F-0", "../secret.m4a", std::nullopt},
      {"F-0", "..\\secret.m4a", std::nullopt},
      {"..", "/secret.m4a", std::nullopt},
      // The downloaded form keeps the name's plain characters, as the file client stored it.
      {"F-1", "/secret.m4a", folder / "F-1_secret.m4a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.guid + " " + c.name);
    EXPECT_EQ(storedAttachmentFile(folder, clip(c.guid, c.name)), c.found);
  }
}

// The name a received file is known by (its thumbnail's and its clip
// length's key) is the one its download has on disk: a file written under
// the former name keeps it, a new one takes the present rule's.
TEST(StoredAttachmentFile, AFileDownloadedUnderItsFormerNameIsStillFound) {
  testsupport::TempDir dir;
  const auto folder = dir.path();
  touch(folder / "{8C1F}_photo.jpg");
  data::Message old = clip("{8C1F}", "{8C1F}_photo.jpg");
  old.msgType = data::MsgTypeImage;
  EXPECT_EQ(data::storedAttachmentName(folder, old), "{8C1F}_photo.jpg");
  EXPECT_EQ(storedAttachmentFile(folder, old), folder / "{8C1F}_photo.jpg");
  data::Message fresh = clip("{9D2E}", "{9D2E}_photo.jpg");
  EXPECT_EQ(data::storedAttachmentName(folder, fresh), "%7B9D2E%7D_photo.jpg");
  EXPECT_EQ(storedAttachmentFile(folder, fresh), std::nullopt);
  touch(folder / "%7B9D2E%7D_photo.jpg");
  EXPECT_EQ(storedAttachmentFile(folder, fresh), folder / "%7B9D2E%7D_photo.jpg");
}

// A received file's record names it "<file ID>_<name>" with the file ID made
// part of a local name; a record stored by an earlier version made the ID
// safe another way ("/" as "_"). Either finds the file its download wrote.
TEST(StoredAttachmentFile, TheFileIDInTheRecordsNameIsReadByEitherRule) {
  testsupport::TempDir dir;
  const auto folder = dir.path();
  touch(folder / "G%2F1_p.jpg");
  touch(folder / "G%2E%2E2_q.jpg");
  struct Case {
    std::string guid, recorded, name;
  } cases[] = {
      {"G/1", "G1_p.jpg", "p.jpg"},
      {"G/1", "G_1_p.jpg", "p.jpg"},  // recorded by an earlier version
      {"G..2", "G2_q.jpg", "q.jpg"},
  };
  for (const Case& c : cases) {
    data::Message m = clip(c.guid, c.recorded);
    m.msgType = data::MsgTypeImage;
    SCOPED_TRACE(c.recorded);
    EXPECT_EQ(data::downloadedAttachmentName(m), c.name);
    EXPECT_TRUE(storedAttachmentFile(folder, m));
  }
}

}  // namespace
