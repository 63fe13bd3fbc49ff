#include <gtest/gtest.h>

#include <set>

#include "core/DateExtensions.h"
#include "core/TextExtensions.h"
#include "platform/Dates.h"
#include "support/TempDir.h"

namespace {
class LocalZone {
 public:
  explicit LocalZone(const std::string& zone) : previous_(platform::localTimeZone()) { platform::setLocalTimeZone(zone); }
  ~LocalZone() { platform::setLocalTimeZone(previous_); }

 private:
  std::string previous_;
};
}  // namespace

TEST(TextExtensions, GoldenTable) {
  for (const auto& r : testsupport::readTable("text_extensions.tsv")) {
    ASSERT_EQ(r.size(), 4u) << r[0];
    const std::string& op = r[0];
    std::string got;
    if (op == "convertToFileSize") got = core::convertToFileSize(r[1]);
    else if (op == "convertToFileName") {
      got = core::convertToFileName(r[1]);
      EXPECT_EQ(core::convertToFolderFileName(r[1]), got);
    }
    else if (op == "trim") got = core::trim(r[1]);
    else if (op == "forMatTextWithLimitByStringLength") got = core::forMatTextWithLimitByStringLength(r[1], std::stoi(r[2]));
    else if (op == "formatTextWithLimit") got = core::formatTextWithLimit(r[1], std::stoi(r[2]));
    else FAIL() << "unknown operation " << op;
    EXPECT_EQ(got, r[3]) << op << " of \"" << r[1] << "\"";
  }
}

TEST(TextExtensions, CountByte) {
  EXPECT_EQ(core::countByte(""), 0);
  EXPECT_EQ(core::countByte("ab"), 2);
  EXPECT_EQ(core::countByte("中a"), 3);
}

TEST(TextExtensions, UuidStringIsFreshUpperHex) {
  std::set<std::string> seen;
  for (int i = 0; i < 100; ++i) {
    std::string id = core::uuidString();
    ASSERT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(TextExtensions, StringForDateInTheLocalZone) {
  LocalZone zone("Asia/Shanghai");
  // 2015-03-01 08:00:05 UTC is 16:00:05 in Shanghai.
  EXPECT_EQ(core::stringForDate(1425196805), "1-20150301160005");
  EXPECT_EQ(core::dateFormatForText(1425196805), "03月01日16:00:05");
}

TEST(TextExtensions, ReversedArray) {
  std::vector<int> v{1, 2, 3};
  EXPECT_EQ(core::reversedArray(v), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(v, (std::vector<int>{1, 2, 3}));
}

TEST(DateExtensions, RelativeTexts) {
  LocalZone zone("Asia/Shanghai");
  // now: 2015-03-01 20:00:00 UTC, 2015-03-02 04:00:00 in Shanghai.
  const platform::UnixTime now = 1425196800 + 12 * 3600;
  auto text = [&](std::int64_t ago, std::optional<std::string> lang = "zh-Hans") {
    return core::textForDate(now - ago, now, lang).value_or("<none>");
  };
  EXPECT_EQ(text(10), "30Seconds before");
  EXPECT_EQ(text(30), "30Seconds before");
  EXPECT_EQ(text(-500), "30Seconds before");  // a future date
  EXPECT_EQ(text(31), "1Minutes before");
  EXPECT_EQ(text(45), "1Minutes before");
  EXPECT_EQ(text(60), "2Minutes before");
  EXPECT_EQ(text(59 * 60), "60Minutes before");
  EXPECT_EQ(text(2 * 3600), "02:00");           // same day of the month
  EXPECT_EQ(text(5 * 3600), "03-01");           // yesterday, under a day
  EXPECT_EQ(text(2 * 86400), "02-28");
  EXPECT_EQ(text(2 * 86400, "en"), "02Mon28th");
  EXPECT_EQ(text(2 * 86400, "en_US"), "28Mon02th");
  EXPECT_EQ(text(2 * 86400, "zh-Hant"), "02-28");
  EXPECT_EQ(text(2 * 86400, "fr"), "<none>");
  EXPECT_EQ(text(2 * 86400, std::nullopt), "<none>");
}
