// Which characters of a text the face label draws as colour emoji pictures.
#include <gtest/gtest.h>

#include "screens/messages/text/ColourEmoji.h"

namespace screens {
namespace {

TEST(ColourEmoji, WholeClustersOfEmojiPresentation) {
  struct Case {
    std::u16string text;
    std::vector<TextRange> clusters;
  };
  const Case cases[] = {
      {u"plain 中文 text", {}},
      {u"", {}},
      // A bare smiling face is a text symbol; with U+FE0F it asks for colour.
      {u"\u263A", {}},
      {u"\u263A\uFE0F", {{0, 2}}},
      {u"a\U0001F600b", {{1, 2}}},
      // A skin tone, a flag, a joined family and a keycap stay one picture each.
      {u"\U0001F44D\U0001F3FD", {{0, 4}}},
      {u"x\U0001F1E8\U0001F1F3y", {{1, 4}}},
      {u"\U0001F468\u200D\U0001F469\u200D\U0001F467", {{0, 8}}},
      {u"1\uFE0F\u20E3 ok", {{0, 3}}},
      {u"\U0001F600\U0001F602", {{0, 2}, {2, 2}}},
      // U+FE0F asks for colour only after an emoji character: a letter, a
      // Chinese character or a mark with it stays text.
      {u"X️", {}},
      {u"aX️b️中️", {}},
      {u"é️😀", {{2, 2}}},
      // A heart is an emoji character: with U+FE0F it is a picture.
      {u"❤️", {{0, 2}}},
      // A smiling face buried under a hundred marks is no emoji picture.
      {u"😀" + std::u16string(100, u'́'), {}},
      // A lone surrogate is no emoji and breaks nothing.
      {std::u16string(u"a") + char16_t(0xD83D) + u"b", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(colourEmojiClusters(c.text), c.clusters) << c.clusters.size();
  }
}

}  // namespace
}  // namespace screens
