// The markup parser: runs, colours, pictures, stroke, escaping.
#include <gtest/gtest.h>

#include "screens/messages/text/MarkupParser.h"
#include "screens/messages/text/Utf16.h"

namespace screens {
namespace {

// Colours are RGBA components; black text with a white stroke is what untagged text gets.
const MarkupColor kBlack{0, 0, 0, 255};
const MarkupColor kWhite{255, 255, 255, 255};
const MarkupColor kRed{255, 0, 0, 255};
const MarkupColor kBlue{0, 0, 255, 255};

// Run ranges are UTF-16 unit offsets into the parsed text.
std::u16string runText(const ParsedMarkup& p, const MarkupRun& r) {
  return p.text.substr(static_cast<std::size_t>(r.range.location), static_cast<std::size_t>(r.range.length));
}

TEST(MarkupParser, RunsTakeTheColourOfTheLastFontTag) {
  MarkupParser parser;
  const ParsedMarkup p = parser.attrStringFromMarkup(u"a<font color='red'>b");
  // The parser appends one space after the text, so "ab" becomes "ab ".
  EXPECT_EQ(p.text, u"ab ");
  ASSERT_EQ(p.runs.size(), 3u);
  EXPECT_EQ(runText(p, p.runs[0]), u"a");
  // The defaults are font ArialMT at size 24, black text, a white stroke colour and a stroke width
  // of 0.
  EXPECT_EQ(p.runs[0].attributes, (MarkupAttributes{"ArialMT", 24, kBlack, kWhite, 0}));
  EXPECT_EQ(runText(p, p.runs[1]), u"b");
  EXPECT_EQ(p.runs[1].attributes, (MarkupAttributes{"ArialMT", 24, kRed, kWhite, 0}));
  // The closing space carries no attributes.
  EXPECT_EQ(runText(p, p.runs[2]), u" ");
  EXPECT_FALSE(p.runs[2].attributes);
}

TEST(MarkupParser, PictureBecomesOnePlaceholder) {
  MarkupParser parser;
  const ParsedMarkup p = parser.attrStringFromMarkup(u"<img src='smiley_0' width='13' height='13'>");
  // The image tag is replaced by one placeholder unit followed by the closing space.
  EXPECT_EQ(p.text, std::u16string(1, MarkupParser::kPlaceholder) + u" ");
  ASSERT_EQ(parser.images.size(), 1u);
  // The description holds width 13, height 13, the source, and offset 0 where the placeholder
  // sits; the run points at picture 0.
  EXPECT_EQ(parser.images[0], (PictureDescription{13, 13, "smiley_0", 0}));
  EXPECT_EQ(p.runs[0].picture, 0);
}

TEST(MarkupParser, StrokeColourAndFace) {
  struct Case {
    std::u16string markup;
    float strokeWidth;
    MarkupColor strokeColor, color;
    std::string font;
  } cases[] = {
      {u"<font strokeColor='none'>x", 0, kWhite, kBlack, "ArialMT"},
      {u"<font strokeColor='blue'>x", -2, kBlue, kBlack, "ArialMT"},
      // The text colour is not read from the stroke colour attribute.
      {u"<font strokeColor=\"red\" color=\"blue\">x", -2, kRed, kBlue, "ArialMT"},
      {u"<font face='Helvetica-Bold' color='red'>x", 0, kWhite, kRed, "Helvetica-Bold"},
      // A colour the table does not name is ignored.
      {u"<font color='purplish' strokeColor='reddish'>x", 0, kWhite, kBlack, "ArialMT"},
      // Case matters in colour names, as in the platform's.
      {u"<font color='Red'>x", 0, kWhite, kBlack, "ArialMT"},
      {u"<font strokeColor='blue'><font strokeColor='none'>x", 0, kBlue, kBlack, "ArialMT"},
  };
  // A fresh parser for each case keeps images and state from one case out of the next.
  for (const Case& c : cases) {
    MarkupParser parser;
    const ParsedMarkup p = parser.attrStringFromMarkup(c.markup);
    ASSERT_FALSE(p.runs.empty());
    const MarkupAttributes& a = *p.runs[0].attributes;
    EXPECT_EQ(a.strokeWidth, c.strokeWidth) << toUtf8(c.markup);
    EXPECT_EQ(a.strokeColor, c.strokeColor) << toUtf8(c.markup);
    EXPECT_EQ(a.color, c.color) << toUtf8(c.markup);
    EXPECT_EQ(a.font, c.font) << toUtf8(c.markup);
  }
}

TEST(MarkupParser, MissingAttributesAndOtherTags) {
  MarkupParser parser;
  const ParsedMarkup p = parser.attrStringFromMarkup(u"a<b>c</font><img>d<img width=\"7\" src=\"x\">");
  // Unknown and closing tags vanish, and each img tag, even with no attributes, leaves a
  // placeholder: "ac" takes offsets 0 and 1, so the pictures sit at 2 and 4.
  EXPECT_EQ(p.text, u"ac\uFF0Dd\uFF0D ");
  ASSERT_EQ(parser.images.size(), 2u);
  // Missing width and height read as 0, and a missing source as empty.
  EXPECT_EQ(parser.images[0], (PictureDescription{0, 0, "", 2}));
  EXPECT_EQ(parser.images[1], (PictureDescription{7, 0, "x", 4}));
}

TEST(MarkupParser, PictureSizesAreClampedToTheLimit) {
  MarkupParser parser;
  // With limit 13: 9999 becomes 13, -5 becomes 0, "12abc" keeps its leading 12, and 99999999999
  // also becomes 13.
  parser.pictureSizeLimit = 13;
  parser.attrStringFromMarkup(u"<img src='x' width='9999' height='-5'><img src='y' width='12abc' height='99999999999'>");
  ASSERT_EQ(parser.images.size(), 2u);
  EXPECT_EQ(parser.images[0].width, 13);
  EXPECT_EQ(parser.images[0].height, 0);
  EXPECT_EQ(parser.images[1].width, 12);
  EXPECT_EQ(parser.images[1].height, 13);
}

TEST(MarkupParser, EscapedTextShowsAsText) {
  const std::u16string user = u"<font color='red'>x<img src='X' width='9999' height='9999'> & &lt; done";
  MarkupParser parser;
  // Escaping then parsing gives the user's text back exactly, plus the closing space, with no
  // pictures and black text throughout.
  const ParsedMarkup p = parser.attrStringFromMarkup(escapeForMarkup(user));
  EXPECT_EQ(p.text, user + u" ");
  EXPECT_TRUE(parser.images.empty());
  for (const MarkupRun& r : p.runs) {
    if (r.attributes) {
      EXPECT_EQ(r.attributes->color, kBlack);
    }
  }
}

TEST(MarkupParser, UnescapeIsOnePass) {
  // Each entity is decoded once, so "&amp;lt;" gives "&lt;", not "<"; entities without a semicolon
  // stay as written.
  EXPECT_EQ(MarkupParser::escapedString(u"&amp;lt; &lt;&gt; &lt &amp"), u"&lt; <> &lt &amp");
  EXPECT_EQ(escapeForMarkup(u"a<b>&c"), u"a&lt;b&gt;&amp;c");
}

TEST(MarkupParser, NamedColours) {
  EXPECT_EQ(namedColor("red"), kRed);
  EXPECT_EQ(namedColor("clear"), (MarkupColor{0, 0, 0, 0}));
  // An unknown name and an empty name both give no colour.
  EXPECT_FALSE(namedColor("purplish"));
  EXPECT_FALSE(namedColor(""));
}

}  // namespace
}  // namespace screens
