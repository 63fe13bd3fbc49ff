// The rich-text builder's rules: label types, picture markup, shortening.
#include <gtest/gtest.h>

#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/RichTextRules.h"
#include "screens/messages/text/Utf16.h"

namespace screens {
namespace {

const auto k24 = [](const std::string&) { return std::pair<double, double>(24, 24); };

TEST(RichTextRules, LabelTypes) {
  struct Expect {
    unsigned type;
    int fontSize;
    bool bold, coloured;
    int scale, limitFaces, boxW, boxH, lines, mode;
    bool links;
  } table[] = {
      {0, 15, false, false, 13, 0, 190, 9999, 0, -1, true},
      {1, 14, false, true, 13, 12, 195, 9999, 1, 4, false},
      {2, 15, true, true, 13, 10, 175, 19, 1, 4, false},
      {3, 15, false, true, 16, 13, 280, 23, 1, 4, false},
      {4, 12, false, true, 12, 0, 95, 36, 2, 6, false},
      {9, 15, false, false, 13, 0, 190, 9999, 0, -1, false},
  };
  for (const Expect& e : table) {
    const LabelTypeStyle s = labelTypeStyle(e.type);
    EXPECT_EQ(s.fontSize, e.fontSize) << e.type;
    EXPECT_EQ(s.bold, e.bold) << e.type;
    EXPECT_EQ(s.color.has_value(), e.coloured) << e.type;
    EXPECT_EQ(s.pictureScale, e.scale) << e.type;
    EXPECT_EQ(s.shortening ? s.shortening->faces : 0, e.limitFaces) << e.type;
    EXPECT_EQ(s.boxWidth, e.boxW) << e.type;
    EXPECT_EQ(s.boxHeight, e.boxH) << e.type;
    EXPECT_EQ(s.numberOfLines, e.lines) << e.type;
    EXPECT_EQ(s.lineBreakMode, e.mode) << e.type;
    EXPECT_EQ(s.links, e.links) << e.type;
  }
  EXPECT_EQ(labelTypeStyle(3).color, (MarkupColor{255, 255, 255, 255}));
  EXPECT_EQ(labelTypeStyle(1).shortening->bytesA, 26);
  EXPECT_EQ(labelTypeStyle(3).shortening->bytesB, 28);
}

TEST(RichTextRules, FaceNamesBecomePictureMarkupSizedByType) {
  EXPECT_EQ(transformString(u"[微笑]", faceImageMap(), k24, labelTypeStyle(0)),
            u"<img src='微笑' width='13' height='13'>");
  EXPECT_EQ(transformString(u"[微笑]", faceImageMap(), k24, labelTypeStyle(3)),
            u"<img src='微笑' width='16' height='16'>");
  EXPECT_EQ(transformString(u"[微笑]", faceImageMap(), k24, labelTypeStyle(4)),
            u"<img src='微笑' width='12' height='12'>");
  // Type 1: a picture higher than 15 becomes 16.
  const auto tall = [](const std::string&) { return std::pair<double, double>(24, 40); };
  EXPECT_EQ(transformString(u"[囧]", faceImageMap(), tall, labelTypeStyle(1)), u"<img src='囧' width='13' height='16'>");
  // The rest is text: escaped, and names without a picture stay.
  EXPECT_EQ(transformString(u"a<b>&[abc][强]", faceImageMap(), k24, labelTypeStyle(0)),
            u"a&lt;b&gt;&amp;[abc]<img src='强' width='13' height='13'>");
}

TEST(RichTextRules, ShorteningTable) {
  const ShorteningLimits small{2, 10, 8};
  struct Case {
    std::u16string text;
    std::vector<int> pictures;
    std::optional<int> at;
  } cases[] = {
      // No picture: nothing to do.
      {u"abcdefghijklmnop", {}, std::nullopt},
      // Starts with a picture: the character that passes B.
      {u"\uFF0Dabcdefghij", {0}, 7},
      // Too long with a picture late: the character that passes A.
      {u"abcdefghijk\uFF0D", {11}, 10},
      // The third picture when two are allowed.
      {u"\uFF0D\uFF0D\uFF0Dab", {0, 1, 2}, 2},
      // Short and not starting with a picture.
      {u"中文字\uFF0D", {3}, std::nullopt},
      // A typed full-width hyphen is no picture.
      {u"\uFF0Dabcdefghij", {}, std::nullopt},
      // A break never falls inside a surrogate pair.
      {u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\uFF0D", {12}, 10},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shorteningBreak(c.text, c.pictures, small), c.at) << toUtf8(c.text);
  }
  // Type 1's own limits: twelve faces in a row, then a space before the thirteenth.
  std::u16string faces(15, u'\uFF0D');
  std::vector<int> at;
  for (int i = 0; i < 15; ++i) at.push_back(i);
  EXPECT_EQ(shorteningBreak(faces, at, *labelTypeStyle(1).shortening), 12);
}

TEST(RichTextRules, BuilderLinkPatterns) {
  const std::u16string text = u"a http://x.com/a 010-12345678 13912345678 me@x.cn b@cdcom";
  EXPECT_EQ(addHttpArr(text), (std::vector<std::u16string>{u"http://x.com/a"}));
  EXPECT_EQ(addPhoneNumArr(text), (std::vector<std::u16string>{u"010-12345678", u"13912345678"}));
  // The dot before the domain is a real dot.
  EXPECT_EQ(addEmailArr(text), (std::vector<std::u16string>{u"me@x.cn"}));
}

}  // namespace
}  // namespace screens
