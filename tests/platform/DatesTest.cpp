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

// The full form of the date pattern ("2015-03-02 09:30:00", thousands of
// them in a document listing) reads as the general parser reads the same
// fields, whatever the zone: summer time's gap and doubled hour, fields out
// of range, the first and last years. The general parser is reached through
// an equivalent pattern with a "T".
TEST_F(Dates, TheFullFormReadsAsTheGeneralParserDoes) {
  const char* zones[] = {"Asia/Shanghai", "America/New_York", "Europe/London", "Australia/Lord_Howe"};
  const char* texts[] = {"2015-03-02 09:30:00", "2021-03-14 02:30:00", "2021-03-14 03:00:00", "2021-11-07 01:30:00",
                         "2021-10-31 01:30:00", "2021-04-04 01:45:00", "2021-10-03 02:15:00", "2024-02-29 23:59:59",
                         "2023-02-29 12:00:00", "2024-13-01 00:00:00", "2024-00-10 00:00:00", "2024-01-00 00:00:00",
                         "2024-01-01 24:00:00", "2024-01-01 23:60:00", "2024-01-01 23:59:60", "0000-01-01 00:00:00",
                         "0001-01-01 00:00:00", "9999-12-31 23:59:59", "1969-12-31 23:59:59", "0099-06-15 08:00:00"};
  for (const char* zone : zones) {
    setLocalTimeZone(zone);
    for (const std::string text : texts) {
      SCOPED_TRACE(std::string(zone) + " " + text);
      std::string withT = text;
      withT[10] = 'T';
      EXPECT_EQ(parseLocal(text, kDateTimePattern), parseLocal(withT, "yyyy-MM-dd'T'HH:mm:ss"));
      EXPECT_EQ(parseGmt(text, kDateTimePattern), parseGmt(withT, "yyyy-MM-dd'T'HH:mm:ss"));
    }
  }
  // Other forms still go to the general parser.
  setLocalTimeZone("Asia/Shanghai");
  EXPECT_EQ(parseGmt("2023-11-14 22:13:20", kDateTimePattern), 1700000000);
  EXPECT_EQ(parseGmt("2023-11-14 ２２:13:20", kDateTimePattern), parseGmt("2023-11-14T２２:13:20", "yyyy-MM-dd'T'HH:mm:ss"));
  EXPECT_EQ(parseGmt("2023-11-14 22:13:2", kDateTimePattern), parseGmt("2023-11-14T22:13:2", "yyyy-MM-dd'T'HH:mm:ss"));
}
