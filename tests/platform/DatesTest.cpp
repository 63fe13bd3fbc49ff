#include <gtest/gtest.h>

#include "platform/Dates.h"
#include "support/TempDir.h"

using namespace platform;

namespace {
// Every test sets the zone it needs and leaves the machine's zone behind.
class Dates : public ::testing::Test {
 protected:
  void TearDown() override { setLocalTimeZone(""); }
};
}  // namespace

TEST_F(Dates, ServerGmtTextToLocalAndBackAcrossSummerTime) {
  for (const auto& row : testsupport::readTable("dates_gmt_local.tsv")) {
    const auto &zone = row.at(0), &gmt = row.at(1), &local = row.at(2), &back = row.at(3);
    SCOPED_TRACE(zone + " " + gmt);
    setLocalTimeZone(zone);
    EXPECT_EQ(localTimeZone(), zone);
    EXPECT_EQ(gmtTextToLocalText(gmt), local);
    // An hour that happens twice at the end of summer time reads as the later one.
    EXPECT_EQ(localTextToGmtText(local), back);
  }
}

TEST_F(Dates, LocalTimeInTheSpringGapDoesNotExist) {
  setLocalTimeZone("America/New_York");
  EXPECT_EQ(localTextToGmtText("2021-03-14 02:30:00"), std::nullopt);
  EXPECT_EQ(localTextToGmtText("2021-03-14 03:30:00"), "2021-03-14 07:30:00");
  setLocalTimeZone("Asia/Shanghai");  // no summer time: the same wall time exists there
  EXPECT_EQ(localTextToGmtText("2021-03-14 02:30:00"), "2021-03-13 18:30:00");
}

TEST_F(Dates, TextNotOfThePatternIsRejected) {
  setLocalTimeZone("Asia/Shanghai");
  for (const char* bad : {"", "garbage", "2024-13-01 00:00:00", "2024-02-30 10:00:00", "2024-01-01 24:00:01",
                          "2024-01-01 10:00", "2024-01-01 10:00:00 trailing", "2024/01/01 10:00:00"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(gmtTextToLocalText(bad), std::nullopt);
    EXPECT_EQ(localTextToGmtText(bad), std::nullopt);
  }
}

TEST_F(Dates, FormatsAndParsesUnixTimeWithOtherPatterns) {
  setLocalTimeZone("Asia/Shanghai");
  const UnixTime t = 1700000000;  // 2023-11-14 22:13:20 GMT
  EXPECT_EQ(formatGmt(t, kDateTimePattern), "2023-11-14 22:13:20");
  EXPECT_EQ(formatLocal(t, kDateTimePattern), "2023-11-15 06:13:20");
  EXPECT_EQ(formatLocal(t, "yyMMddHHmmss"), "231115061320");
  EXPECT_EQ(formatLocal(t, "1-yyyyMMddHHmmss"), "1-20231115061320");
  EXPECT_EQ(parseGmt("2023-11-14 22:13:20", kDateTimePattern), t);
  EXPECT_EQ(parseLocal("2023-11-15 06:13:20", kDateTimePattern), t);
  EXPECT_EQ(parseGmt("1970-01-01 00:00:00", kDateTimePattern), 0);
  EXPECT_GT(nowUnix(), t);
}
