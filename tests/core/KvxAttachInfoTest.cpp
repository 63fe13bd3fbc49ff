#include <gtest/gtest.h>

#include "core/KvxAttachInfo.h"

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
