#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/MarkupParser.h"

namespace screens {

// The rich-text builder's rules that need no view: its label types, the
// face names turned into picture markup, the shortening of one-line types
// and its link patterns.

// How far the one-line types let a text run before a break is forced: F
// faces, and byte counts A and B (ASCII 1, any other character 2).
struct ShorteningLimits {
  int faces = 0;
  int bytesA = 0;
  int bytesB = 0;
};

// What a label type styles.
struct LabelTypeStyle {
  int fontSize = 15;
  bool bold = false;
  // Over the whole text; none leaves the markup's colours.
  std::optional<MarkupColor> color;
  // Pictures are the image's own size times this, over 24.
  int pictureScale = 13;
  // Type 1: a picture higher than 15 becomes 16 high.
  bool tallPicturesBecome16 = false;
  std::optional<ShorteningLimits> shortening;
  // The label's size-to-fit box.
  int boxWidth = 190;
  int boxHeight = 9999;
  // Line settings made after measuring; 0 leaves them as the label has them.
  int numberOfLines = 0;
  // The platform's line-break mode value; -1 leaves it.
  int lineBreakMode = -1;
  // Phone and web links (else one tap over the whole label).
  bool links = true;
};

// The style of a label type 0 to 4; any other type is styled as type 0 but
// gets a tap instead of links.
LabelTypeStyle labelTypeStyle(unsigned type);

// A picture's side in a label type: the image's side times the scale over
// 24, cut to a whole number.
int pictureSide(double imageSide, const LabelTypeStyle& style);

// The text with each face name of the image map turned into picture markup
// ("<img src='…' width='…' height='…'>", sized for the type from the
// image's own size in points) and every other character escaped, so the
// text itself never becomes markup.
std::u16string transformString(std::u16string_view text, const FaceDictionary& imageMap,
                               const std::function<std::pair<double, double>(const std::string&)>& imageSize,
                               const LabelTypeStyle& style);

// Where the one-line types put a space to force a break in a text whose
// pictures stand at `pictures` (indexes of their placeholders); nothing
// when the text stays as it is.
std::optional<int> shorteningBreak(std::u16string_view text, const std::vector<int>& pictures,
                                   const ShorteningLimits& limits);

// Every match, in order, of the builder's web-link, phone-number and e-mail
// patterns.
std::vector<std::u16string> addHttpArr(std::u16string_view text);
std::vector<std::u16string> addPhoneNumArr(std::u16string_view text);
std::vector<std::u16string> addEmailArr(std::u16string_view text);

}  // namespace screens
