/*
 * Checks the pure text rules the profile editors apply, with no window or server. judgeTyping
 * sorts one replacement string into a verdict, and its second argument decides whether ';' and '='
 * count as separators. cutToLimit shortens text to a count of UTF-16 units without splitting a
 * surrogate pair, a combining sequence or a flag. trimmedGroupName and holdsInfoSeparator cover
 * group names. Each table-driven loop streams the case's name into the failure message, so a
 * failing row names itself.
 */
#include <gtest/gtest.h>

#include <QString>

#include "screens/settings/ProfileTextRules.h"

namespace {

using screens::profiletext::TypingVerdict;
namespace rules = screens::profiletext;

// One row of the typing table; infoValue true means the text goes into an info value, where
// separators are refused, while false accepts them, as the group-name row shows.
struct TypingCase {
  const char* what;
  QString replacement;
  bool infoValue;
  TypingVerdict verdict;
};

TEST(ProfileTextRules, TypingVerdictsFollowTheEditorsOrderOfRules) {
  // The variation selector after the base character is what the expected RefuseEmoji verdict rests
  // on.
  const QString smile = QString::fromUtf8("\u263A\uFE0F");
  const QString grin = QString::fromUtf8("\U0001F600");
  const TypingCase cases[] = {
      {"plain text", "Hello", true, TypingVerdict::Accept},
      {"deletion", "", true, TypingVerdict::Accept},
      {"lone return", "\n", true, TypingVerdict::RefuseSilently},
      {"pasted lines", "one\ntwo", true, TypingVerdict::Accept},
      {"emoji", grin, false, TypingVerdict::RefuseEmoji},
      {"smile with selector", smile, false, TypingVerdict::RefuseEmoji},
      {"keycap", QString::fromUtf8("1\u20E3"), false, TypingVerdict::RefuseEmoji},
      {"keypad digit", QString::fromUtf8("\u278C"), true, TypingVerdict::Accept},
      {"keypad run", QString::fromUtf8("\u278D\u278E\u278F"), true, TypingVerdict::Accept},
      {"semicolon in a value", ";MOBILE=1", true, TypingVerdict::RefuseSeparator},
      {"equals in a value", "a=b", true, TypingVerdict::RefuseSeparator},
      {"semicolon in a group name", "a;b", false, TypingVerdict::Accept},
      {"chinese text", QString::fromUtf8("你好"), true, TypingVerdict::Accept},
  };
  for (const auto& c : cases) EXPECT_EQ(rules::judgeTyping(c.replacement, c.infoValue), c.verdict) << c.what;
}

// Example from the rows: 99 letters plus a two-unit emoji make 101 units, and cutting at 100 would
// split the pair, so all 99 letters stay and the whole emoji goes.
TEST(ProfileTextRules, CutsAtTheLimitWithoutSplittingACharacter) {
  const QString grin = QString::fromUtf8("\U0001F600");            // two UTF-16 units
  const QString composed = QString::fromUtf8("e\u0301");           // e and a combining accent
  const QString flag = QString::fromUtf8("\U0001F1E8\U0001F1F3");  // four units, one character
  struct {
    const char* what;
    QString text;
    int limit;
    QString expected;
  } cases[] = {
      {"short text stays", "abc", 5, "abc"},
      {"150 letters to 100", QString(150, 'x'), 100, QString(100, 'x')},
      {"pair across the limit", QString(99, 'a') + grin, 100, QString(99, 'a')},
      {"pair within the limit", QString(98, 'a') + grin + "b", 100, QString(98, 'a') + grin},
      {"accent across the limit", QString(17, 'n') + composed, 18, QString(17, 'n')},
      {"flag across the limit", QString(16, 'f') + flag, 18, QString(16, 'f')},
      {"zero limit", "abc", 0, ""},
  };
  // Flag row: 16 letters plus four units make 20, and a cut at 18 would fall inside the flag, so
  // only the 16 letters remain.
  for (const auto& c : cases) EXPECT_EQ(rules::cutToLimit(c.text, c.limit), c.expected) << c.what;
}

// Inner runs of blanks stay as typed and only the ends are trimmed; a name of blanks alone becomes
// empty.
TEST(ProfileTextRules, GroupNamesLoseBlanksOnlyAtTheirEnds) {
  EXPECT_EQ(rules::trimmedGroupName("  Sales  team \t"), "Sales  team");
  EXPECT_EQ(rules::trimmedGroupName("   "), "");
  EXPECT_TRUE(rules::holdsInfoSeparator("a;b"));
  EXPECT_TRUE(rules::holdsInfoSeparator("a=b"));
  EXPECT_FALSE(rules::holdsInfoSeparator("a b"));
}

}  // namespace
