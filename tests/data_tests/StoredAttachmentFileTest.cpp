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

TEST(StoredAttachmentFile, FindsAClipRecordedHereAndADownloadedOne) {
  testsupport::TempDir dir;
  const auto folder = dir.path();
  touch(folder / "GUID1_141201083000.m4a");  // recorded here
  touch(folder / "F-77_GUID2_141201083100.m4a");  // downloaded: attachment ID, "_", name
  EXPECT_EQ(storedAttachmentFile(folder, clip("GUID1", "GUID1_141201083000.m4a")), folder / "GUID1_141201083000.m4a");
  EXPECT_EQ(storedAttachmentFile(folder, clip("F-77", "GUID2_141201083100.m4a")), folder / "F-77_GUID2_141201083100.m4a");
  // Neither form present: nothing (the screen downloads it).
  EXPECT_EQ(storedAttachmentFile(folder, clip("F-78", "GUID3_141201083200.m4a")), std::nullopt);
  // A folder of that name is not a clip.
  std::filesystem::create_directory(folder / "F-79_dir.m4a");
  EXPECT_EQ(storedAttachmentFile(folder, clip("F-79", "dir.m4a")), std::nullopt);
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

}  // namespace
