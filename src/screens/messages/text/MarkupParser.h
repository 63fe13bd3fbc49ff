#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "screens/messages/text/TextRange.h"

namespace screens {

// An RGBA colour of the markup, each part 0 to 255.
struct MarkupColor {
  std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
  bool operator==(const MarkupColor&) const = default;
};

// The named colours a font tag may use (the platform colour class's names:
// "red" for its red colour); nothing for any other name.
std::optional<MarkupColor> namedColor(std::string_view name);

// The attributes of a run of parsed text.
struct MarkupAttributes {
  std::string font;
  double fontSize = 24;
  MarkupColor color;
  MarkupColor strokeColor;
  float strokeWidth = 0;
  bool operator==(const MarkupAttributes&) const = default;
};

// A run of the parsed text; `picture` is the index of the picture whose
// placeholder it is, or -1.
struct MarkupRun {
  TextRange range;
  std::optional<MarkupAttributes> attributes;  // none for the closing space
  int picture = -1;
};

// One picture of the markup: its size, its image and the index of its
// placeholder in the parsed text.
struct PictureDescription {
  int width = 0;
  int height = 0;
  std::string fileName;
  int location = 0;
  bool operator==(const PictureDescription&) const = default;
};

struct ParsedMarkup {
  std::u16string text;
  std::vector<MarkupRun> runs;
};

// A small markup language: text with "font" tags (color, strokeColor and
// face attributes) and "img" tags (src, width and height). There are no
// closing tags: what a tag sets holds for the rest of the text. Every
// picture stands in the text as one "－" (U+FF0D); the text ends with one
// space without attributes.
class MarkupParser {
 public:
  static constexpr char16_t kPlaceholder = u'\uFF0D';
  static constexpr double kFontSize = 24;

  // The state the tags change, with its starting values.
  std::string font = "ArialMT";
  MarkupColor color{0, 0, 0, 255};
  MarkupColor strokeColor{255, 255, 255, 255};
  float strokeWidth = 0;
  std::vector<PictureDescription> images;

  // Picture sides from the markup are cut to this (0 to it); a negative
  // limit leaves them as written.
  int pictureSizeLimit = -1;

  ParsedMarkup attrStringFromMarkup(std::u16string_view markup);

  // The text the markup carries for one written by escapeForMarkup:
  // "&lt;", "&gt;" and "&amp;" back to "<", ">" and "&", in one pass.
  static std::u16string escapedString(std::u16string_view text);
};

// Text made safe to put into markup: "&", "<" and ">" written as "&amp;",
// "&lt;" and "&gt;", so that a text can never open a tag.
std::u16string escapeForMarkup(std::u16string_view text);

}  // namespace screens
