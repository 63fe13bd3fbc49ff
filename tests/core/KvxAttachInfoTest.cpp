/*
 * Checks the attachment record two ways. initAttachWith percent-unescapes the modify date and
 * keeps a missing date missing, and a default record has no name, no date and length 0.
 * parseAttachmentInfo is run on each row of a table of texts, and its entries are printed as
 * name/length/date and compared with the row's expected text.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "core/KvxAttachInfo.h"
#include "core/KvxBaseFun.h"
#include "support/TempDir.h"

TEST(KvxAttachInfo, UnescapesTheModifyDate) {
  auto info = core::KvxAttachInfo::initAttachWith("a.doc", 1024, "2015-03-01%2008:00:00");
  EXPECT_EQ(info.name, "a.doc");
  EXPECT_EQ(info.length, 1024);
  EXPECT_EQ(info.modifyDate, "2015-03-01 08:00:00");
  EXPECT_FALSE(core::KvxAttachInfo::initAttachWith(std::nullopt, 0, std::nullopt).modifyDate);
  core::KvxAttachInfo fresh;
  EXPECT_FALSE(fresh.name || fresh.modifyDate);
  EXPECT_EQ(fresh.length, 0);
}

TEST(KvxAttachInfo, AttachmentInformationTexts) {
  auto show = [](const core::KvxAttachInfo& info) {
    char length[32];
    // %g prints a whole length such as 1024 as "1024", with no decimals.
    std::snprintf(length, sizeof length, "%g", info.length);
    return info.name.value_or("<none>") + "/" + length + "/" + info.modifyDate.value_or("<none>");
  };
  auto rows = testsupport::readTable("attachment_info.tsv");
  ASSERT_GE(rows.size(), 10u);
  for (const auto& r : rows) {
    ASSERT_EQ(r.size(), 3u) << r[0];
    SCOPED_TRACE(r[0]);
    std::optional<std::string> text;
    // "<empty>" and "<absent>" keep apart an empty text and no text at all.
    if (r[1] == "<empty>") text = "";
    else if (r[1] != "<absent>") text = r[1];
    auto entries = core::KvxBaseFun::parseAttachmentInfo(text);
    if (r[2] == "<absent>") {
      EXPECT_FALSE(entries);
      continue;
    }
    ASSERT_TRUE(entries);
    std::string got;
    for (const auto& e : *entries) got += (got.empty() ? "" : " || ") + show(e);
    // A parse that gives an empty list is written "-", so the table can tell it from "<absent>",
    // which means no list.
    EXPECT_EQ(got.empty() ? "-" : got, r[2]);
  }
}
