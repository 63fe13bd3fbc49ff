// Feeds random text to the message display's text rules: the face code
// replacement (against one pass per code), the face pattern, link
// detection, the markup parser (raw and escaped), the picture markup,
// shortening, summaries, backward delete and the emoji conversions.
// Besides crashes, hangs and sanitizer reports it checks what the rules
// promise.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "screens/messages/text/FaceCodes.h"
#include "screens/messages/text/FaceEditing.h"
#include "screens/messages/text/FaceMatches.h"
#include "screens/messages/text/MarkupParser.h"
#include "screens/messages/text/RichTextRules.h"
#include "screens/messages/text/TextLinks.h"
#include "screens/messages/text/Utf16.h"
#include "screens/messages/text/ZEmojiHelper.h"

using namespace screens;

namespace {

void check(bool ok) {
  if (!ok) std::abort();
}

bool endsWithLineTerminator(std::u16string_view t) {
  if (t.empty()) return false;
  const char16_t c = t.back();
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

void parsedIsWellFormed(const ParsedMarkup& parsed, const MarkupParser& parser) {
  std::size_t at = 0;
  for (const MarkupRun& r : parsed.runs) {
    check(r.range.location == static_cast<int32_t>(at) && r.range.length > 0);
    at += static_cast<std::size_t>(r.range.length);
  }
  check(at == parsed.text.size());
  check(!parsed.text.empty() && parsed.text.back() == u' ');
  for (const PictureDescription& p : parser.images) {
    check(p.location >= 0 && static_cast<std::size_t>(p.location) < parsed.text.size());
    check(parsed.text[static_cast<std::size_t>(p.location)] == MarkupParser::kPlaceholder);
    if (parser.pictureSizeLimit >= 0) check(p.width >= 0 && p.width <= parser.pictureSizeLimit && p.height >= 0 &&
                                            p.height <= parser.pictureSizeLimit);
  }
}

// The face code conversion as the code table describes it: one pass per
// code, in table order, each replacing every occurrence from left to right.
std::string faceReplaceByPasses(std::string text) {
  for (const FaceCode& c : kFaceCodes) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(c.code); at != std::string::npos; at = text.find(c.code, from)) {
      out.append(text, from, at - from).append(c.name);
      from = at + c.code.size();
    }
    text = out.append(text, from);
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider fdp(data, size);
  const bool mentions = fdp.ConsumeBool();
  const unsigned type = fdp.ConsumeIntegralInRange<unsigned>(0, 5);
  const std::string utf8 = fdp.ConsumeRemainingBytesAsString();
  const std::u16string text = toUtf16(utf8);

  // Face codes: the one-pass conversion gives what a pass per code gives,
  // and a replaced text has nothing left to replace.
  const std::string shown = faceReplace(utf8);
  check(shown == faceReplaceByPasses(utf8));
  check(faceReplace(shown) == shown);

  // Faces: inside the text, in order, each a whole face name.
  int32_t last = 0;
  for (const FaceMatch& f : findFaces(text, facePattern(), faceImageMap())) {
    check(f.range.location >= last && f.range.end() <= static_cast<int32_t>(text.size()));
    check(text[static_cast<std::size_t>(f.range.location)] == u'[' && text[static_cast<std::size_t>(f.range.end() - 1)] == u']');
    last = f.range.end();
  }

  // Links: inside the text, in order, never overlapping.
  last = 0;
  for (const TextLink& l : detectLinks(text, mentions)) {
    check(l.range.location >= last && l.range.length > 0 && l.range.end() <= static_cast<int32_t>(text.size()));
    last = l.range.end();
  }

  // The markup parser on raw text (as it would be on hostile markup).
  {
    MarkupParser parser;
    parser.pictureSizeLimit = 16;
    parsedIsWellFormed(parser.attrStringFromMarkup(text), parser);
  }
  // Escaped text comes back as itself, with no picture.
  {
    MarkupParser parser;
    const ParsedMarkup parsed = parser.attrStringFromMarkup(escapeForMarkup(text));
    parsedIsWellFormed(parsed, parser);
    check(parser.images.empty());
    if (!endsWithLineTerminator(text)) check(parsed.text == text + u" ");
  }
  // The builder's markup: one picture per face of the image map.
  {
    const LabelTypeStyle style = labelTypeStyle(type);
    const auto size = [](const std::string&) { return std::pair<double, double>(24, 24); };
    MarkupParser parser;
    parser.pictureSizeLimit = pictureSide(24, style);
    const ParsedMarkup parsed = parser.attrStringFromMarkup(transformString(text, faceImageMap(), size, style));
    parsedIsWellFormed(parsed, parser);
    check(parser.images.size() == findFaces(text, facePattern(), faceImageMap()).size());
    if (style.shortening) {
      std::vector<int> pictures;
      for (const PictureDescription& p : parser.images) pictures.push_back(p.location);
      if (auto at = shorteningBreak(parsed.text, pictures, *style.shortening)) {
        check(*at >= 0 && static_cast<std::size_t>(*at) < parsed.text.size());
        check(!isLowSurrogate(parsed.text[static_cast<std::size_t>(*at)]) || *at == 0 ||
              !isHighSurrogate(parsed.text[static_cast<std::size_t>(*at) - 1]));
      }
    }
  }

  // Summaries and backward delete keep surrogate pairs whole.
  const std::u16string summary = summaryCutAtFaceEnds(text);
  check(summary.size() <= 20 && (summary.empty() || !isHighSurrogate(summary.back())));
  const int32_t removed = backwardDeleteLength(text);
  check(removed >= 0 && static_cast<std::size_t>(removed) <= text.size() && (text.empty() || removed > 0));

  // The emoji helper's conversions end.
  (void)ZEmojiHelper::convertEmojiWithString(text, 1 + type % 2);
  (void)ZEmojiHelper::convertChineseEmoticonToEmojiDisplay(text);
  (void)ZEmojiHelper::stringContainsEmoji(text, mentions);
  (void)ZEmojiHelper::convertFaceToString(text);
  (void)ZEmojiHelper::convertStringToFace(text);
  return 0;
}
