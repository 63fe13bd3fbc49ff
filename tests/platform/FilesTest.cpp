#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/Files.h"
#include "platform/Text.h"
#include "support/TempDir.h"

using namespace platform;
namespace fs = std::filesystem;

TEST(Files, RootsFollowTheXdgFolders) {
  testsupport::ScopedXdgHome home;
  EXPECT_EQ(documentsRoot(), home.dataHome() / "KorvexIM");
  EXPECT_EQ(configRoot(), home.configHome() / "KorvexIM");
  // A relative value is not a valid XDG folder: the home default applies.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  ASSERT_TRUE(homeFolder());
  EXPECT_EQ(documentsRoot(), *homeFolder() / ".local/share/KorvexIM");
}

TEST(Files, AtomicWriteReplacesWholeAndLeavesNoTemporaryFile) {
  testsupport::TempDir dir;
  const auto file = dir.path() / "Document" / "Avatar" / "a.bin";  // folders made on the way
  const std::string binary("a\0b\xFF\n\r", 6);
  ASSERT_TRUE(writeFileAtomically(file, "old contents, longer than the new"));
  ASSERT_TRUE(writeFileAtomically(file, binary));
  EXPECT_EQ(readWholeFile(file), binary);
  EXPECT_EQ(fileSize(file), 6);
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
  ASSERT_TRUE(writeFileAtomically(file, ""));
  EXPECT_EQ(readWholeFile(file), "");
  EXPECT_EQ(fileSize(file), 0);
}

TEST(Files, FailuresAreReportedNotHidden) {
  testsupport::TempDir dir;
  ASSERT_TRUE(writeFileAtomically(dir.path() / "plain", "x"));
  EXPECT_FALSE(writeFileAtomically(dir.path() / "plain" / "under-a-file", "x"));
  EXPECT_FALSE(makeFolders(dir.path() / "plain" / "sub"));
  EXPECT_TRUE(makeFolders(dir.path() / "a" / "b" / "c"));
  EXPECT_TRUE(makeFolders(dir.path() / "a" / "b" / "c"));  // already there is fine
  EXPECT_FALSE(writeFileAtomically(dir.path() / "a", "a folder is in the way"));
  EXPECT_EQ(readWholeFile(dir.path() / "missing"), std::nullopt);
  EXPECT_EQ(readWholeFile(dir.path() / "a"), std::nullopt);
  EXPECT_EQ(fileSize(dir.path() / "missing"), -1);
  EXPECT_EQ(fileMD5(dir.path() / "missing"), std::nullopt);
  EXPECT_EQ(fileMD5(dir.path() / "a"), std::nullopt);
}

TEST(Files, Md5OfAFileReadInChunksMatchesTheWholeDigest) {
  testsupport::TempDir dir;
  for (std::size_t size : {0u, 1u, 1023u, 1024u, 1025u, 3 * 1024u + 17u, 64 * 1024u}) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xFF);
    const auto file = dir.path() / ("f" + std::to_string(size));
    ASSERT_TRUE(writeFileAtomically(file, bytes));
    EXPECT_EQ(fileMD5(file), md5Hex(bytes)) << size << " bytes";
    EXPECT_EQ(fileSize(file), static_cast<std::int64_t>(size));
  }
  ASSERT_TRUE(writeFileAtomically(dir.path() / "abc", "abc"));
  EXPECT_EQ(fileMD5(dir.path() / "abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Files, HostileNamesBecomeOnePathComponent) {
  testsupport::TempDir dir;
  for (const auto& row : testsupport::readTable("safe_file_names.tsv")) {
    const auto &name = row.at(0), &made = row.at(2);
    SCOPED_TRACE("name \"" + name + "\"");
    EXPECT_EQ(isSafeFileName(name), row.at(1) == "yes");
    EXPECT_EQ(safeFileName(name), made);
    EXPECT_TRUE(isSafeFileName(made));
    if (isSafeFileName(name)) {
      EXPECT_EQ(made, name);
    }
    // Written under the folder, it lands directly in it.
    const auto file = dir.path() / made;
    ASSERT_TRUE(writeFileAtomically(file, name));
    EXPECT_EQ(fs::canonical(file).parent_path(), fs::canonical(dir.path()));
  }
}

// The temporary file beside one being written has a short name of its own
// length: every name the file system takes (255 bytes) can be written.
TEST(Files, AtomicWritesTakeNamesAsLongAsTheFileSystemTakes) {
  testsupport::TempDir dir;
  std::string chinese;
  for (int i = 0; i < 85; ++i) chinese += "报";
  for (const std::string& name : {std::string(255, 'a'), chinese, std::string(251, 'b') + ".txt"}) {
    ASSERT_EQ(name.size(), 255u);
    ASSERT_TRUE(writeFileAtomically(dir.path() / name, name)) << name.size();
    EXPECT_EQ(readWholeFile(dir.path() / name), name);
  }
  const auto file = dir.path() / "sub" / std::string(255, 'c');
  AtomicFileWriter writer;
  ASSERT_TRUE(writer.open(file));
  ASSERT_TRUE(writer.append("piece"));
  std::vector<std::string> pending;
  for (auto& e : fs::directory_iterator(file.parent_path())) pending.push_back(e.path().filename().string());
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_LE(pending[0].size(), 32u) << pending[0];
  EXPECT_TRUE(pending[0].starts_with(".")) << "hidden while it is written";
  ASSERT_TRUE(writer.commit());
  EXPECT_EQ(readWholeFile(file), "piece");
  int entries = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(file.parent_path())) ++entries;
  EXPECT_EQ(entries, 1);
}

TEST(Files, LongNamesAreCutAtACharacterKeepingTheirExtension) {
  std::string chinese84;
  for (int i = 0; i < 84; ++i) chinese84 += "报";
  struct Case {
    std::string name;
    std::string fitted;
  };
  const std::vector<Case> cases = {
      {"report.pdf", "report.pdf"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(251, 'a') + ".docx", std::string(250, 'a') + ".docx"},
      // 257 bytes: a whole character goes, the extension stays.
      {chinese84 + ".docx", chinese84.substr(0, 83 * 3) + ".docx"},
      // An "extension" of more than 32 bytes is part of the name.
      {std::string(200, 'a') + "." + std::string(100, 'e'), std::string(200, 'a') + "." + std::string(54, 'e')},
  };
  for (const Case& c : cases) {
    const std::string made = fittedFileName(c.name);
    EXPECT_EQ(made, c.fitted) << c.name.size();
    EXPECT_LE(made.size(), kMaxFileNameBytes);
    EXPECT_EQ(checkUtf8(made), Utf8Status::Valid);
  }
  EXPECT_EQ(fittedFileName("_" + chinese84 + ".docx", 40), "_" + chinese84.substr(0, 11 * 3) + ".docx");
}

// What a name from outside keeps as part of a local name: no separators or
// control characters, and no "..", however many dots a run has.
TEST(Files, NameComponentsDropSeparatorsAndDoubleDots) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"report.pdf", "report.pdf"}, {"a..b", "ab"},          {"a...b", "a.b"},     {"....", ""},
      {"./.", ""},                  {"../../etc/passwd", "etcpasswd"}, {"x\x01y", "xy"}, {".hidden", ".hidden"},
      {"G..1", "G1"},
  };
  for (const auto& [text, component] : cases) EXPECT_EQ(nameComponent(text), component) << text;
  // One pass, however long the run of dots.
  EXPECT_EQ(nameComponent(std::string(1000001, '.')), ".");
}

// A folder's entries are synced, and the watch is told of it; a path that
// is no folder cannot be, and nothing is told.
TEST(Files, FolderSyncsAreToldToTheWatch) {
  testsupport::TempDir dir;
  std::vector<std::filesystem::path> told;
  platform::watchFolderSyncs([&told](const std::filesystem::path& folder) { told.push_back(folder); });
  struct Unwatch {
    ~Unwatch() { platform::watchFolderSyncs({}); }
  } unwatch;
  ASSERT_TRUE(platform::writeFileAtomically(dir.path() / "a.txt", "a"));
  EXPECT_TRUE(platform::syncFolder(dir.path()));
  EXPECT_FALSE(platform::syncFolder(dir.path() / "missing"));
  EXPECT_FALSE(platform::syncFolder(dir.path() / "a.txt"));
  EXPECT_EQ(told, std::vector<std::filesystem::path>{dir.path()});
}
