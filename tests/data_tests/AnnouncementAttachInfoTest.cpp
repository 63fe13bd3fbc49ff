// The attachment list of a console announcement, read once for the
// conversation manager and the announcement screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/AnnouncementAttachInfo.h"

namespace {

// Each attachment as "name=size"; an absent field shows as "<none>".
std::vector<std::string> read(std::string_view text) {
  std::vector<std::string> out;
  for (const auto& a : data::attachmentsOfAttachInfo(text)) {
    EXPECT_FALSE(a->attachmentGuid) << "a console attachment has no file ID";
    out.push_back(a->attachmentName.value_or("<none>") + "=" + a->attachmentSize.value_or("<none>"));
  }
  return out;
}

TEST(AnnouncementAttachInfo, ItemsTable) {
  struct Case {
    const char* text;
    std::vector<std::string> attachments;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"|", {}},
      {"||||", {}},
      {"a.doc/100", {"a.doc=100"}},
      {"a.doc/100||b/7", {"a.doc=100", "b=7"}},
      {"|a.doc/100|", {"a.doc=100"}},
      // Only the second piece is the size; a third (a date) is not read.
      {"plan.doc/1024/2015-03-01", {"plan.doc=1024"}},
      // No "/": all name, empty size (kept, not dropped).
      {"broken", {"broken="}},
      {"a.doc/10|broken|b.txt/20", {"a.doc=10", "broken=", "b.txt=20"}},
      // Empty pieces stay empty rather than absent.
      {"/", {"="}},
      {"/5", {"=5"}},
      {"x.pdf/", {"x.pdf="}},
      {"x.pdf//9", {"x.pdf="}},
      // Names keep their blanks and non-ASCII letters as they came.
      {"年度 计划.doc/2048", {"年度 计划.doc=2048"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(read(c.text), c.attachments);
  }
}

TEST(AnnouncementAttachInfo, EveryItemIsARecordOfItsOwn) {
  auto list = data::attachmentsOfAttachInfo("a/1|a/1");
  ASSERT_EQ(list.size(), 2u);
  EXPECT_NE(list[0], list[1]);
}

}  // namespace
