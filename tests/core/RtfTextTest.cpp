#include <gtest/gtest.h>

#include "core/RtfText.h"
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
