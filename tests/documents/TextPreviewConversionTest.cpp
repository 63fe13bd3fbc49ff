// The text conversion of the file preview: which files it takes, how their
// bytes are read, and the UTF-32 copy it writes next to the File folder's files.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "platform/Text.h"
#include "screens/files/TextPreviewConversion.h"
#include "support/TempDir.h"

namespace {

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
  const Case cases[] = {{"utf8.txt", text}, {"gb.txt", platform::utf8ToGb18030(text)}};
  for (const auto& c : cases) {
    ASSERT_TRUE(platform::writeFileAtomically(dir.path() / c.name, c.bytes));
    const auto copy = screens::convertTextForPreview(dir.path() / c.name, dir.path() / "File", std::string("7_") + c.name);
    ASSERT_TRUE(copy) << c.name;
    EXPECT_EQ(copy->filename().string(), std::string("_7_") + c.name);
    const std::string written = platform::readWholeFile(*copy).value_or("");
    // A little-endian byte-order mark, then four bytes a character.
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(written.substr(0, 4), std::string("\xFF\xFE\x00\x00", 4));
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
  const auto copy = screens::convertTextForPreview(dir.path() / "a.txt", dir.path() / "File", "../../a.txt");
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->parent_path(), dir.path() / "File");
  EXPECT_EQ(screens::previewText(platform::readWholeFile(*copy).value_or("")).toStdString(), "second");
  EXPECT_FALSE(screens::convertTextForPreview(dir.path() / "missing.txt", dir.path() / "File", "missing.txt"));
}

}  // namespace
