// The listing text of a folder message: its rows, a sub-folder's rebuilt
// listing, and the pieces of a mixed message.
#include <gtest/gtest.h>

#include "data/FolderListing.h"

namespace {

using data::FolderListing;
using data::FolderListRow;

// "file:NAME:ID" or "folder:NAME" for each row.
std::vector<std::string> describe(const std::vector<FolderListRow>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) {
    if (const auto* file = std::get_if<std::shared_ptr<data::Attachment>>(&row))
      out.push_back("file:" + (*file)->attachmentName.value_or("") + ":" + (*file)->attachmentGuid.value_or(""));
    else if (const auto* folder = std::get_if<std::shared_ptr<data::AttachmentFolder>>(&row))
      out.push_back("piece:" + (*folder)->attachmentFolderName.value_or(""));
    else
      out.push_back("folder:" + std::get<std::string>(row));
  }
  return out;
}

const std::string kExample = "H\nreport.doc;G1\nA\\x.txt;G2\nA\\B\\y.txt;G3\nT";

TEST(FolderListingTest, FilesOfThisLevelThenItsFolders) {
  const auto rows = FolderListing::ParseMessageFromContent(kExample, std::string("2048"));
  EXPECT_EQ(describe(rows), (std::vector<std::string>{"file:G1_report.doc:G1", "folder:A"}));
  EXPECT_EQ(std::get<std::shared_ptr<data::Attachment>>(rows[0])->attachmentSize, "2048");
}

TEST(FolderListingTest, OpeningAFolderRebuildsItsListing) {
  const std::string inner = FolderListing::Reassemble(kExample, "A");
  EXPECT_EQ(inner, "H\nx.txt;G2\nB\\y.txt;G3\nT");
  // A sub-folder's files carry no size: its message has none.
  const auto rows = FolderListing::ParseMessageFromContent(inner, std::nullopt);
  EXPECT_EQ(describe(rows), (std::vector<std::string>{"file:G2_x.txt:G2", "folder:B"}));
  EXPECT_FALSE(std::get<std::shared_ptr<data::Attachment>>(rows[0])->attachmentSize);
  EXPECT_EQ(FolderListing::Reassemble(kExample, "none"), "H\n\nT");
}

TEST(FolderListingTest, ShortOrOddListings) {
  struct Case {
    const char* what;
    std::optional<std::string> content;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"no content", std::nullopt, {}},
      {"one line", std::string("H"), {}},
      {"two lines", std::string("H\nT"), {}},
      {"header and trailer only count as such", std::string("a.txt;G1\nT"), {}},
      {"a line without ';' is skipped", std::string("H\nplain\nb.txt;G2\nT"), {"file:G2_b.txt:G2"}},
      {"further pieces are ignored", std::string("H\na.txt;G;x\nT"), {"file:G_a.txt:G"}},
      {"a folder appears once", std::string("H\nA\\1;G1\nB\\2;G2\nA\\3;G3\nT"), {"folder:A", "folder:B"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(describe(FolderListing::ParseMessageFromContent(c.content, std::nullopt)), c.rows) << c.what;
}

// A peer may send a listing of any length: 100,000 entries, half of them
// files and half spread over 25,000 folders met twice each, in an order that
// puts a folder's second entry far from its first. The rows still keep the
// files in their order and each folder once, at its first entry's place.
// (How long this takes is measured in bench/FolderListingBench.)
TEST(FolderListingTest, ALongListingKeepsEachFolderOnceInOrder) {
  constexpr int kEntries = 100000;
  constexpr int kFolders = kEntries / 4;
  std::string content = "H\n";
  for (int i = 0; i < kEntries; ++i) {
    if (i % 2 == 0)
      content += "f" + std::to_string(i) + ".txt;G" + std::to_string(i) + "\n";
    else
      content += "D" + std::to_string((i / 2) % kFolders) + "\\x" + std::to_string(i) + ";G" + std::to_string(i) + "\n";
  }
  content += "T";
  const auto rows = FolderListing::ParseMessageFromContent(content, std::nullopt);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kEntries / 2 + kFolders));
  for (int i = 0; i < kEntries / 2; ++i)
    ASSERT_EQ(std::get<std::shared_ptr<data::Attachment>>(rows[i])->attachmentGuid, "G" + std::to_string(2 * i));
  for (int f = 0; f < kFolders; ++f)
    ASSERT_EQ(std::get<std::string>(rows[kEntries / 2 + f]), "D" + std::to_string(f));
}

TEST(FolderListingTest, MixedPiecesKeepTheirFilesAndFoldersInOrder) {
  auto file = std::make_shared<data::Attachment>();
  file->attachmentName = "G1_a.doc";
  file->attachmentGuid = "G1";
  auto folder = std::make_shared<data::AttachmentFolder>();
  folder->attachmentFolderName = "Plans";
  const std::vector<data::MessageFilePiece> pieces = {std::string("hello"), folder, file, std::string("bye")};
  EXPECT_EQ(describe(FolderListing::ParseFolderFromContent(pieces)),
            (std::vector<std::string>{"piece:Plans", "file:G1_a.doc:G1"}));
}

}  // namespace
