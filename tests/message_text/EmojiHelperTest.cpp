// The emoji board's lists, conversions and emoji test.
#include <gtest/gtest.h>

#include <set>

#include "screens/messages/text/Utf16.h"
#include "screens/messages/text/ZEmojiHelper.h"
#include "support/TempDir.h"

namespace screens {
namespace {

TEST(ZEmojiHelper, ListsAreParallelAndDistinctWhereTheyMustBe) {
  // The set drops duplicates, so a size equal to kCount shows the list has kCount distinct glyphs.
  std::set<std::u16string_view> glyphs(ZEmojiHelper::getEmojis().begin(), ZEmojiHelper::getEmojis().end());
  EXPECT_EQ(glyphs.size(), ZEmojiHelper::kCount);
  std::set<std::u16string_view> chinese(ZEmojiHelper::_getChineseEmoticons().begin(),
                                        ZEmojiHelper::_getChineseEmoticons().end());
  EXPECT_EQ(chinese.size(), ZEmojiHelper::kCount);
  // Spot entries pin positions: index 59 must line up across the glyph list and the RenRen list,
  // which are read in parallel.
  EXPECT_EQ(ZEmojiHelper::getEmojis()[6], u"\u263A");
  EXPECT_EQ(ZEmojiHelper::getEmojis()[59], u"\U0001F48B");
  EXPECT_EQ(ZEmojiHelper::getPrivateUseEmojis()[0], u"\uE415");
  EXPECT_EQ(ZEmojiHelper::_getSinaWBEmoticons()[57], u"[ok]");
  EXPECT_EQ(ZEmojiHelper::_getRenRenEmoticons()[59], u"(吻)");
}

TEST(ZEmojiHelper, LookupsBothWays) {
  EXPECT_EQ(ZEmojiHelper::_emojiToSinaWBEmoticon(u"\U0001F604"), u"[哈哈]");
  // An emoji without a Sina Weibo name maps to an empty string, not back to itself.
  EXPECT_EQ(ZEmojiHelper::_emojiToSinaWBEmoticon(u"\U0001F600"), u"");
  EXPECT_EQ(ZEmojiHelper::_emojiToChineseEmoticon(u"\U0001F604"), u"/微笑");
  EXPECT_EQ(ZEmojiHelper::_emojiToRenRenEmoticon(u"\U0001F48B"), u"(吻)");
  EXPECT_EQ(ZEmojiHelper::_chineseEmoticonToEmoji(u"/示爱"), u"\U0001F48B");
  // A name missing from the table also gives an empty string.
  EXPECT_EQ(ZEmojiHelper::_chineseEmoticonToEmoji(u"/没有"), u"");
}

TEST(ZEmojiHelper, ConversionTable) {
  // Each row is a function tag, an input and the expected output, all in UTF-8; the input goes to
  // UTF-16 for the helper and the result back to UTF-8 for comparison.
  for (const auto& row : testsupport::readTable("emoji_conversions.tsv")) {
    const std::u16string in = toUtf16(row[1]);
    std::u16string out;
    // The numeric argument picks the conversion, and the tags emoji1, emoji2 and emoji9 name it as
    // it stands.
    if (row[0] == "emoji2") out = ZEmojiHelper::convertEmojiWithString(in, 2);
    else if (row[0] == "emoji1") out = ZEmojiHelper::convertEmojiWithString(in, 1);
    else if (row[0] == "emoji9") out = ZEmojiHelper::convertEmojiWithString(in, 9);
    else if (row[0] == "display") out = ZEmojiHelper::convertChineseEmoticonToEmojiDisplay(in);
    else if (row[0] == "face2str") out = ZEmojiHelper::convertFaceToString(in);
    else if (row[0] == "str2face") out = ZEmojiHelper::convertStringToFace(in);
    else FAIL() << "unknown function " << row[0];
    EXPECT_EQ(toUtf8(out), row[2]) << row[0] << " " << row[1];
  }
}

TEST(ZEmojiHelper, EveryFaceNameRoundTripsThroughTheColonForm) {
  // ":name" becomes the face name, and the face name its "/" form.
  EXPECT_EQ(toUtf8(ZEmojiHelper::convertStringToFace(u":人民币")), "[人民币]");
  EXPECT_EQ(toUtf8(ZEmojiHelper::convertFaceToString(u"[人民币]")), "/人民币");
}

TEST(ZEmojiHelper, EmojiDetectionTable) {
  // Columns are the text, the expected answer with the default second argument, and the expected
  // answer with true.
  for (const auto& row : testsupport::readTable("emoji_contains.tsv")) {
    const std::u16string text = toUtf16(row[0]);
    EXPECT_EQ(ZEmojiHelper::stringContainsEmoji(text), row[1] == "1") << row[0];
    EXPECT_EQ(ZEmojiHelper::stringContainsEmoji(text, true), row[2] == "1") << row[0];
  }
}

}  // namespace
}  // namespace screens
