#include <gtest/gtest.h>

#include <set>

#include "core/DateExtensions.h"
#include "core/TextExtensions.h"
#include "platform/Dates.h"
#include "platform/LocalizedStrings.h"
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

// A text of white space alone says nothing, whatever spaces it is made of;
// a character that only looks empty (a zero-width space) says something.
TEST(TextExtensions, BlankIsEveryKindOfWhiteSpace) {
  struct Case {
    const char* text;
    bool blank;
  } cases[] = {
      {"", true},
      {" \t\r\n", true},
      {"\u3000", true},                 // ideographic space
      {"\u00A0", true},                 // no-break space
      {"\u3000\u00A0 \u2003\u202F\u205F\u2028\u2029\u0085\u000B\u000C", true},
      {"\u200B", false},                // zero-width space: not white space
      {"\u3000a\u3000", false},
      {"\xE3\x80", false},              // a character cut short
      {"\xFF", false},
  };
  for (const auto& c : cases) EXPECT_EQ(core::isBlank(c.text), c.blank) << '"' << c.text << '"';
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

// With the program's string table the relative texts read as English
// ("9m ago", "Mar 5"), for "en" and "en_US" alike; the Chinese forms stay.
TEST(DateExtensions, RelativeTexts) {
  LocalZone zone("Asia/Shanghai");
  // now: 2015-03-01 20:00:00 UTC, 2015-03-02 04:00:00 in Shanghai.
  const platform::UnixTime now = 1425196800 + 12 * 3600;
  auto text = [&](std::int64_t ago, std::optional<std::string> lang) {
    return core::textForDate(now - ago, now, lang).value_or("<none>");
  };
  struct Case {
    std::int64_t ago;
    std::optional<std::string> language;
    const char* english;  // with the English table
    const char* keys;     // with no table: the keys themselves show
  };
  const Case cases[] = {
      {10, "en", "30s ago", "30Seconds before"},
      {30, "en", "30s ago", "30Seconds before"},
      {-500, "en", "30s ago", "30Seconds before"},  // a future date
      {31, "en", "1m ago", "1Minutes before"},
      {45, "en", "1m ago", "1Minutes before"},
      {60, "en", "2m ago", "2Minutes before"},
      {9 * 60, "en", "10m ago", "10Minutes before"},
      {59 * 60, "en", "60m ago", "60Minutes before"},
      {2 * 3600, "en", "02:00", "02:00"},  // the same day of the month
      {5 * 3600, "en", "Mar 1", "Mar 1"},  // yesterday, under a day
      {2 * 86400, "en", "Feb 28", "Feb 28"},
      {2 * 86400, "en_US", "Feb 28", "Feb 28"},
      {300 * 86400, "en", "May 6", "May 6"},
      {5 * 3600, "zh-Hans", "03-01", "03-01"},
      {2 * 86400, "zh-Hans", "02-28", "02-28"},
      {2 * 86400, "zh-Hant", "02-28", "02-28"},
      {2 * 86400, "fr", "<none>", "<none>"},
      {2 * 86400, std::nullopt, "<none>", "<none>"},
  };
  ASSERT_TRUE(
      platform::LocalizedStrings::shared().load(testsupport::testDataPath("../../resources/Localizable.strings")));
  for (const auto& c : cases) EXPECT_EQ(text(c.ago, c.language), c.english) << c.ago << " " << c.language.value_or("-");
  platform::LocalizedStrings::shared().clear();
  for (const auto& c : cases) EXPECT_EQ(text(c.ago, c.language), c.keys) << c.ago << " " << c.language.value_or("-");
}
