// The text conversion of the file preview: which files it takes, how their
// bytes are read, and the UTF-32 copy it writes next to the File folder's files.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/Files.h"
#include "platform/Text.h"
#include "screens/files/TextPreviewConversion.h"
#include "support/TempDir.h"

namespace {

// Only a name whose last dot-part is exactly lowercase "txt" passes: an uppercase ending, a later
// extension, or a bare "txt" with nothing before it all fail.
TEST(TextPreviewConversionTest, OnlyALastPartOfExactlyTxtIsConverted) {
  EXPECT_TRUE(screens::isTextForConversion("a.txt"));
  EXPECT_TRUE(screens::isTextForConversion("notes.final.txt"));
  EXPECT_FALSE(screens::isTextForConversion("a.TXT"));
  EXPECT_FALSE(screens::isTextForConversion("a.txt.pdf"));
  EXPECT_FALSE(screens::isTextForConversion("txt"));
}

TEST(TextPreviewConversionTest, Utf8AndGb18030BothReadAsTheirText) {
  testsupport::TempDir dir;
  const std::string text = "Grüße café 季度报告";
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The same text as UTF-8 and as GB18030 bytes; each conversion must give back that one text.
  const Case cases[] = {{"utf8.txt", text}, {"gb.txt", platform::utf8ToGb18030(text)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::writeFileAtomically(dir.path() / c.name, c.bytes));
    // Given the name "7_utf8.txt", the copy is named "_7_utf8.txt": an underscore goes before the
    // given name.
    const auto copy = screens::convertTextForPreview(dir.path() / c.name, dir.path() / "File", std::string("7_") + c.name);
    ASSERT_TRUE(copy) << c.name;
    EXPECT_EQ(copy->copy.filename().string(), std::string("_7_") + c.name);
    EXPECT_FALSE(copy->beginningOnly);
    const std::string written = platform::readWholeFile(copy->copy).value_or("");
    // A little-endian byte-order mark, then four bytes a character.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written.substr(0, 4), std::string("\xFF\xFE\x00\x00", 4));
    // A text of n code points gives 4 * (n + 1) bytes: four for the mark, four for each code
    // point, so each ideograph counts once.
    EXPECT_EQ(written.size(), 4u * (1 + QString::fromStdString(text).toStdU32String().size()));
    EXPECT_EQ(screens::previewText(written).toStdString(), text) << c.name;
    // The source stays as it was.
    EXPECT_EQ(platform::readWholeFile(dir.path() / c.name), c.bytes);
  }
}

TEST(TextPreviewConversionTest, CopyIsReplacedAndStaysInTheFolder) {
  testsupport::TempDir dir;
  ASSERT_TRUE(platform::writeFileAtomically(dir.path() / "a.txt", "first"));
  ASSERT_TRUE(screens::convertTextForPreview(dir.path() / "a.txt", dir.path() / "File", "a.txt"));
  ASSERT_TRUE(platform::writeFileAtomically(dir.path() / "a.txt", "second"));
  // Converting again overwrites the earlier copy, and the "../.." in the name does not lead the
  // copy out of the File folder.
  const auto copy = screens::convertTextForPreview(dir.path() / "a.txt", dir.path() / "File", "../../a.txt");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->copy.parent_path(), dir.path() / "File");
  EXPECT_EQ(screens::previewText(platform::readWholeFile(copy->copy).value_or("")).toStdString(), "second");
  // A source that cannot be read gives an empty result, not a copy.
  EXPECT_FALSE(screens::convertTextForPreview(dir.path() / "missing.txt", dir.path() / "File", "missing.txt"));
}

TEST(TextPreviewConversionTest, ALongTextIsConvertedOnlyAsFarAsItsBeginning) {
  // A text of 500 MB that is nearly all hole: its beginning, then nothing.
  testsupport::TempDir dir;
  // 17 bytes of words, 786432 of 'x', then one three-byte UTF-8 character: 786452 bytes before the
  // rest of the file.
  const std::string start = "Quarterly report " + std::string(3 * 1024 * 1024 / 4, 'x') + "\xE5\xAD\xA3";
  {
    std::ofstream out(dir.path() / "huge.txt", std::ios::binary);
    out << start;
  }
  // Extends the file with zero bytes up to 500 MiB, far past the limit of bytes read.
  std::filesystem::resize_file(dir.path() / "huge.txt", 500ull * 1024 * 1024);
  // The cut falls inside a character for the UTF-8 case below.
  const std::string cut = std::string(screens::kPreviewTextBytes - 1, 'a') + "\xE5\xAD\xA3 and more";
  // With kPreviewTextBytes - 1 letters first, the byte at the limit is the character's first byte
  // of three.
  ASSERT_TRUE(platform::writeFileAtomically(dir.path() / "cut.txt", cut));

  for (const char* name : {"huge.txt", "cut.txt"}) {
    SCOPED_TRACE(name);
    const auto copy = screens::convertTextForPreview(dir.path() / name, dir.path() / "File", name);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->beginningOnly);
    // Checks the written copy against kPreviewShownBytes and its decoded text against
    // kPreviewTextBytes.
    EXPECT_LE(std::filesystem::file_size(copy->copy), screens::kPreviewShownBytes);
    const QString shown = screens::previewText(platform::readWholeFile(copy->copy).value_or(""));
    EXPECT_LE(static_cast<std::size_t>(shown.size()), screens::kPreviewTextBytes);
    if (std::string(name) == "cut.txt") {
      // The incomplete character at the cut is dropped, not shown as a replacement character.
      EXPECT_EQ(shown, QString(screens::kPreviewTextBytes - 1, u'a')) << "read as UTF-8, the cut character left out";
    } else {
      EXPECT_TRUE(shown.startsWith("Quarterly report xxx"));
    }
  }
}

}  // namespace
