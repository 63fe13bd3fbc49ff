/*
 * Parses a small tag markup into UTF-16 text with attribute runs and picture descriptions.
 * attrStringFromMarkup takes the markup one match at a time: the text before a tag is unescaped
 * with escapedString and appended with the parser's current attributes; a font tag changes the
 * parser's font, colour and stroke fields; an img tag adds a PictureDescription and a placeholder
 * character. These fields are members, so a second call starts from what the first left and
 * appends to the same images.
 */
#include "screens/messages/text/MarkupParser.h"

#include <algorithm>
#include <array>
#include <climits>

#include "screens/messages/text/MessagePatterns.h"
#include "screens/messages/text/TextPattern.h"
#include "screens/messages/text/Utf16.h"

namespace screens {

namespace {

struct NamedColor {
  std::string_view name;
  MarkupColor color;
};

// The platform colour class's named colours.
constexpr std::array<NamedColor, 15> kNamedColors{{
    {"black", {0, 0, 0, 255}},       {"darkGray", {85, 85, 85, 255}},  {"lightGray", {170, 170, 170, 255}},
    {"white", {255, 255, 255, 255}}, {"gray", {128, 128, 128, 255}},   {"red", {255, 0, 0, 255}},
    {"green", {0, 255, 0, 255}},     {"blue", {0, 0, 255, 255}},       {"cyan", {0, 255, 255, 255}},
    {"yellow", {255, 255, 0, 255}},  {"magenta", {255, 0, 255, 255}},  {"orange", {255, 128, 0, 255}},
    {"purple", {128, 0, 128, 255}},  {"brown", {153, 102, 51, 255}},   {"clear", {0, 0, 0, 0}},
}};

// A negative location, as an unmatched group has, gives an empty view.
std::u16string_view part(std::u16string_view text, const TextRange& r) {
  return r.location < 0 ? std::u16string_view() : text.substr(static_cast<std::size_t>(r.location),
                                                                static_cast<std::size_t>(r.length));
}

// A number the way the platform reads one from text: leading blanks, a
// sign, digits up to the first other character; 0 without digits; held to
// the int range.
int intValue(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  // Digits stop at the first other character: " 12px" gives 12, "-" and "" give 0.
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i] - u'0');
    // Once past INT_MAX the value is held at INT_MAX + 1, so "-99999999999" still reaches INT_MIN
    // and "99999999999" clamps to INT_MAX.
    if (value > INT_MAX) {
      value = static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

const TextPattern& pattern(const char16_t* source, unsigned flags = TextPattern::None) {
  return TextPattern::shared(source, flags);
}

}  // namespace

std::optional<MarkupColor> namedColor(std::string_view name) {
  for (const NamedColor& c : kNamedColors) {
    // An exact, case-sensitive match: "Red" gives nothing.
    if (c.name == name) return c.color;
  }
  return std::nullopt;
}

std::u16string escapeForMarkup(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  // Each unit is written once, so a "&lt;" already in the text becomes "&amp;lt;", which
  // escapedString turns back into "&lt;".
  for (char16_t c : text) {
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

std::u16string MarkupParser::escapedString(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    // Only these three entities are decoded and any other "&" stays. In one pass "&amp;lt;" gives
    // "&lt;", not "<".
    if (text[i] == u'&') {
      if (text.substr(i, 4) == u"&lt;") {
        out += u'<';
        i += 4;
        continue;
      }
      if (text.substr(i, 4) == u"&gt;") {
        out += u'>';
        i += 4;
        continue;
      }
      if (text.substr(i, 5) == u"&amp;") {
        out += u'&';
        i += 5;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

ParsedMarkup MarkupParser::attrStringFromMarkup(std::u16string_view markup) {
  ParsedMarkup out;
  auto append = [&](std::u16string_view piece, std::optional<MarkupAttributes> attributes, int picture) {
    // Empty pieces make no run, so no run has zero length; a run's location is the text's length
    // before its piece.
    if (piece.empty()) return;
    out.runs.push_back({TextRange{static_cast<std::int32_t>(out.text.size()), static_cast<std::int32_t>(piece.size())},
                        std::move(attributes), picture});
    out.text += piece;
  };
  // The font size is always kFontSize; tags change only the other fields.
  auto current = [&] { return MarkupAttributes{font, kFontSize, color, strokeColor, strokeWidth}; };
  // When an attribute repeats in a tag, the last value wins. No value gives an empty view, which
  // intValue reads as 0.
  auto lastValue = [](const TextPattern& p, std::u16string_view tag) {
    const auto found = p.matches(tag);
    return found.empty() ? std::u16string_view() : part(tag, found.back());
  };

  // Each match is a lazily matched run of text followed by one tag or by the end of the markup;
  // DotAll lets the run cross line breaks.
  for (const auto& match : pattern(patterns::kMarkupRun, TextPattern::CaseInsensitive | TextPattern::DotAll)
                               .matchesWithGroups(markup)) {
    const std::u16string_view whole = part(markup, match[0]);
    const std::size_t lt = whole.find(u'<');
    append(escapedString(whole.substr(0, lt)), current(), -1);
    // A match that ends at the end of the markup holds no "<", so it adds text only.
    if (lt == std::u16string_view::npos) continue;
    // The tag: what follows the "<", up to a next "<" if there is one.
    std::u16string_view tag = whole.substr(lt + 1);
    tag = tag.substr(0, tag.find(u'<'));
    // Only tags beginning with lower-case "font" or "img" change anything; other tags add no text.
    if (tag.substr(0, 4) == u"font") {
      for (const TextRange& r : pattern(patterns::kMarkupStrokeColor).matches(tag)) {
        const std::string name = toUtf8(part(tag, r));
        // "none" turns the stroke off, a known colour sets width -2 and that stroke colour, and an
        // unknown name changes nothing.
        if (name == "none") {
          strokeWidth = 0;
        } else if (auto c = namedColor(name)) {
          strokeWidth = -2;
          strokeColor = *c;
        }
      }
      for (const TextRange& r : pattern(patterns::kMarkupColor).matches(tag)) {
        if (auto c = namedColor(toUtf8(part(tag, r)))) color = *c;
      }
      // The face value runs up to the next quote, so a font name with spaces is kept whole.
      for (const TextRange& r : pattern(patterns::kMarkupFace).matches(tag)) font = toUtf8(part(tag, r));
    } else if (tag.substr(0, 3) == u"img") {
      PictureDescription picture;
      picture.width = intValue(lastValue(pattern(patterns::kMarkupWidth), tag));
      picture.height = intValue(lastValue(pattern(patterns::kMarkupHeight), tag));
      // With a limit of 40, a width of "100" gives 40 and "-5" gives 0.
      if (pictureSizeLimit >= 0) {
        picture.width = std::clamp(picture.width, 0, pictureSizeLimit);
        picture.height = std::clamp(picture.height, 0, pictureSizeLimit);
      }
      picture.fileName = toUtf8(lastValue(pattern(patterns::kMarkupSource), tag));
      // The placeholder's index is the text's length before it is appended.
      picture.location = static_cast<int>(out.text.size());
      images.push_back(picture);
      // The run's picture number indexes images, which also counts pictures from earlier calls.
      append(std::u16string(1, kPlaceholder), current(), static_cast<int>(images.size()) - 1);
    }
  }
  // The closing space has no attributes and always ends the text, even for empty markup.
  append(u" ", std::nullopt, -1);
  return out;
}

}  // namespace screens
