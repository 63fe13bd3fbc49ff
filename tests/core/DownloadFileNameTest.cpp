// The local names of downloads: distinct for distinct guids, within the
// file system's limit, and files written under the former names still found.
#include <gtest/gtest.h>

#include <fstream>

#include "core/FileTransfers.h"
#include "core/Md5.h"
#include "platform/Text.h"
#include "support/TempDir.h"

namespace {

using core::FileTransfers;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(DownloadFileName, LongNamesAreCutAtACharacterKeepingTheExtension) {
  const std::string chinese = repeat("报", 100) + ".pdf";  // 304 bytes
  // The ascii case keeps 241 a's, because 3 + 241 + 5 makes 249 bytes, the same total as 3 + 246
  // with no extension. The Chinese case stops at 80 three-byte characters, which is 247 bytes,
  // because an 81st character would make 250.
  struct Case {
    std::string what, guid, name, expected;
  } cases[] = {
      {"chinese", "G1", chinese, "G1_" + repeat("报", 80) + ".pdf"},
      {"ascii", "G1", repeat("a", 300) + ".docx", "G1_" + repeat("a", 241) + ".docx"},
      {"no extension", "G1", repeat("a", 300), "G1_" + repeat("a", 246)},
      {"an extension too long to keep", "G1", "x." + repeat("b", 300), "G1_x." + repeat("b", 244)},
      {"a name that fits stays", "G1", repeat("c", 246), "G1_" + repeat("c", 246)},
      {"a long guid becomes its digest", repeat("9", 200), "a.txt", "%%" + core::MD5(repeat("9", 200)) + "_a.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each name must also be valid UTF-8, which a cut in the middle of a character would break.
    const std::string local = FileTransfers::downloadFileName(c.guid, c.name);
    EXPECT_EQ(local, c.expected);
    EXPECT_LE(local.size(), FileTransfers::kLocalNameBytes);
    EXPECT_EQ(platform::checkUtf8(local), platform::Utf8Status::Valid);
  }
}

TEST(DownloadFileName, PairsThatMetUnderTheFormerNameStayApart) {
  // Each pair has two different guids whose names could meet by a plain '_' join, by escaping, by
  // '/' or by cutting a long guid. Every pair must still get two different names.
  const std::pair<std::string, std::string> pairs[][2] = {
      {{"X", "Q3_report.pdf"}, {"X_Q3", "report.pdf"}},
      {{"X_Q3", "report.pdf"}, {"X%5FQ3", "report.pdf"}},
      {{"A", "B.txt"}, {"A/", "B.txt"}},
      {{repeat("7", 200), "a.txt"}, {repeat("7", 201), "a.txt"}},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair[0].first + " | " + pair[1].first);
    EXPECT_NE(FileTransfers::downloadFileName(pair[0].first, pair[0].second),
              FileTransfers::downloadFileName(pair[1].first, pair[1].second));
  }
}

// A download written by an earlier version under guid, "_" and name as they
// were is found where no other guid can own that name.
TEST(DownloadFileName, AFileUnderItsFormerNameIsFoundWhereItCanBeNoOtherGuids) {
  const std::string fullLength = "G1_" + repeat("a", 248) + ".txt";  // 255 bytes: fitted once, cut now
  struct Case {
    std::string what;
    std::vector<std::string> onDisk;
    std::string guid, name;
    std::string found;
  } cases[] = {
      {"escaped guid, former name only", {"{8C1F}_minutes.doc"}, "{8C1F}", "minutes.doc", "{8C1F}_minutes.doc"},
      {"both names: the present one", {"{8C1F}_minutes.doc", "%7B8C1F%7D_minutes.doc"}, "{8C1F}", "minutes.doc",
       "%7B8C1F%7D_minutes.doc"},
      {"a former guid with _ is another guid's name", {"X_Q3_report.pdf"}, "X_Q3", "report.pdf", "X%5FQ3_report.pdf"},
      {"a former guid that reads as escaped", {"X%5FQ3_report.pdf"}, "X%5FQ3", "report.pdf", "X%255FQ3_report.pdf"},
      {"a plain guid's name longer than names are now", {fullLength}, "G1", repeat("a", 248) + ".txt", fullLength},
      {"nothing yet: the present name", {}, "{8C1F}", "minutes.doc", "%7B8C1F%7D_minutes.doc"},
  };
  // Each case gets a fresh directory holding only its files. A former unescaped name is used only
  // when no present name exists and that file cannot be read as the name of a guid with '_' or an
  // escape in it; otherwise the present escaped name is used.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir dir;
    for (const auto& name : c.onDisk) std::ofstream(dir.path() / name) << "bytes";
    EXPECT_EQ(FileTransfers::downloadFilePath(dir.path(), c.guid, c.name), dir.path() / c.found);
  }
}

}  // namespace
