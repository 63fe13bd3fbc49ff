#include <gtest/gtest.h>

#include "core/RtfText.h"
#include "platform/Text.h"
#include "support/TempDir.h"

TEST(RtfText, GoldenDocuments) {
  auto rows = testsupport::readTable("rtf_text.tsv");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 3u) << r[0];
    auto text = core::rtfToPlainText(r[1]);
    if (r[2] == "<none>") {
      EXPECT_FALSE(text.has_value()) << r[0];
    } else {
      ASSERT_TRUE(text.has_value()) << r[0];
      EXPECT_EQ(*text, r[2]) << r[0];
    }
  }
}

TEST(RtfText, DeepNestingIsBounded) {
  std::string rtf = "{\\rtf1 " + std::string(200000, '{') + "x" + std::string(200000, '}') + "y}";
  auto text = core::rtfToPlainText(rtf);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "xy");
}

// Whatever a received document holds, its text is valid UTF-8 and no longer
// than the document: every escape and fallback gives no more bytes than it
// takes, and a character is kept or skipped whole.
TEST(RtfText, TheTextIsValidUtf8AndNoLongerThanTheDocument) {
  const std::vector<std::string> pieces = {"\\_",     "\\~",    "\\'80",  "\\'e4\\'bd", "\\u-1 ", "\\u55357\\u56832 ",
                                           "\\uc3 ",  "\\u20013", "中",     "\\中",      "\\'中",  "\\ansicpg936 ",
                                           "\\emdash ", "{",        "}",       "x",        "\\",      "\\par "};
  std::uint32_t seed = 7;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    std::string rtf = "{\\rtf1 ";
    for (int i = next() % 40; i > 0; --i) rtf += pieces[next() % pieces.size()];
    auto text = core::rtfToPlainText(rtf);
    ASSERT_TRUE(text) << rtf;
    EXPECT_EQ(platform::checkUtf8(*text), platform::Utf8Status::Valid) << rtf;
    EXPECT_LE(text->size(), rtf.size()) << rtf;
  }
}
