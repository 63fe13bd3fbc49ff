/*
 * Holds the face label's style table and builds the markup and cut points the label draws from.
 * transformString turns each face name the image map knows into an img tag, sized by pictureSide,
 * in the form MarkupParser reads, and escapes the text around it. shorteningBreak picks the index
 * where a text with pictures is cut. The three Arr functions list the matches of the rich-text
 * builder's link, phone and email patterns.
 */
#include "screens/messages/text/RichTextRules.h"

#include <algorithm>
#include <iterator>

#include "core/TextExtensions.h"
#include "screens/messages/text/FaceMatches.h"
#include "screens/messages/text/MessagePatterns.h"
#include "screens/messages/text/Utf16.h"

namespace screens {

namespace {

constexpr MarkupColor kGreyText{0xAA, 0xAA, 0xAA, 255};
constexpr MarkupColor kWhite{255, 255, 255, 255};

std::vector<std::u16string> allMatches(const char16_t* source, std::u16string_view text) {
  std::vector<std::u16string> out;
  for (const TextRange& r : TextPattern::shared(source).matches(text)) {
    out.emplace_back(text.substr(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length)));
  }
  return out;
}

}  // namespace

LabelTypeStyle labelTypeStyle(unsigned type) {
  // font size, bold, colour, picture scale, tall pictures 16, shortening,
  // box width and height, lines, line-break mode, links
  static const LabelTypeStyle kTypes[] = {
      {15, false, std::nullopt, 13, false, std::nullopt, 190, 9999, 0, -1, true},
      {14, false, kGreyText, 13, true, ShorteningLimits{12, 26, 24}, 195, 9999, 1, 4, false},
      {15, true, kGreyText, 13, false, ShorteningLimits{10, 22, 20}, 175, 19, 1, 4, false},
      {15, false, kWhite, 16, false, ShorteningLimits{13, 36, 28}, 280, 23, 1, 4, false},
      {12, false, kGreyText, 12, false, std::nullopt, 95, 36, 2, 6, false},
  };
  // A type past the table gets type 0's style with links turned off.
  if (type < std::size(kTypes)) return kTypes[type];
  LabelTypeStyle other = kTypes[0];
  other.links = false;
  return other;
}

int pictureSide(double imageSide, const LabelTypeStyle& style) {
  // Sides scale by pictureScale against a base of 24 and are truncated: at scale 13, a 24-unit
  // image gives 13 and a 30-unit one gives 16 (from 16.25).
  return static_cast<int>(imageSide * style.pictureScale / 24.0);
}

std::u16string transformString(std::u16string_view text, const FaceDictionary& imageMap,
                               const std::function<std::pair<double, double>(const std::string&)>& imageSize,
                               const LabelTypeStyle& style) {
  std::u16string out;
  std::size_t from = 0;
  for (const FaceMatch& face : findFaces(text, facePattern(), imageMap)) {
    out += escapeForMarkup(text.substr(from, static_cast<std::size_t>(face.range.location) - from));
    // Without a size callback, pictures are 0 by 0.
    const auto [w, h] = imageSize ? imageSize(face.imageName) : std::pair<double, double>(0, 0);
    const int width = pictureSide(w, style);
    int height = pictureSide(h, style);
    // Only for styles that ask for it: a computed height of 19 becomes 16, while 15 stays.
    if (style.tallPicturesBecome16 && height > 15) height = 16;
    out += u"<img src='" + escapeForMarkup(toUtf16(face.imageName)) + u"' width='" +
           toUtf16(std::to_string(width)) + u"' height='" + toUtf16(std::to_string(height)) + u"'>";
    from = static_cast<std::size_t>(face.range.end());
  }
  // The text after the last face, or the whole text when none is found, is escaped too, so no "<"
  // from the message can open a tag.
  out += escapeForMarkup(text.substr(from));
  return out;
}

std::optional<int> shorteningBreak(std::u16string_view text, const std::vector<int>& pictures,
                                   const ShorteningLimits& limits) {
  // pictures holds the UTF-16 indices where pictures stand; each check is a linear search.
  auto isFace = [&](std::size_t i) { return std::find(pictures.begin(), pictures.end(), static_cast<int>(i)) != pictures.end(); };
  // The project's byte count, one character at a time.
  auto width = [&](std::size_t i) {
    return core::countByte(toUtf8(text.substr(i, static_cast<std::size_t>(codePointLength(text, i)))));
  };
  int total = 0;
  bool hasFace = false;
  // The first pass adds up the width of every code point and notes whether any code point start is
  // a picture.
  for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(codePointLength(text, i))) {
    total += width(i);
    hasFace = hasFace || isFace(i);
  }
  // Step 1: a text with faces that is too long: cut before the character
  // that passes A, unless a face comes first.
  if (hasFace && total > limits.bytesA) {
    int bytes = 0;
    std::size_t last = 0;
    bool metFace = false;
    for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(codePointLength(text, i))) {
      // A picture met before the limit ends step 1 without a cut, and step 2 decides.
      if (isFace(i)) {
        metFace = true;
        break;
      }
      last = i;
      bytes += width(i);
      // The cut is at the code point whose width passes bytesA. If each code point counts 2 and
      // bytesA is 12, the seventh one makes 14 and its index is returned.
      if (bytes > limits.bytesA) return static_cast<int>(i);
    }
    if (!metFace) return static_cast<int>(last);
  }
  // Step 2: a text that starts with a face: at most F faces, and no
  // character past B.
  if (text.empty() || !isFace(0)) return std::nullopt;
  int faces = 0, bytes = 0;
  for (std::size_t i = 0; i < text.size(); i += static_cast<std::size_t>(codePointLength(text, i))) {
    bytes += width(i);
    if (isFace(i)) {
      // The picture after the first F is the cut: with faces at 3, the fourth picture's index is
      // returned.
      if (faces == limits.faces) return static_cast<int>(i);
      ++faces;
    } else if (bytes > limits.bytesB) {
      return static_cast<int>(i);
    }
  }
  // No cut: the text is shown whole.
  return std::nullopt;
}

// Each returns the text of every match, with duplicates included.
std::vector<std::u16string> addHttpArr(std::u16string_view text) { return allMatches(patterns::kWebLink, text); }
std::vector<std::u16string> addPhoneNumArr(std::u16string_view text) { return allMatches(patterns::kPhoneNumber, text); }
std::vector<std::u16string> addEmailArr(std::u16string_view text) { return allMatches(patterns::kEmail, text); }

}  // namespace screens
