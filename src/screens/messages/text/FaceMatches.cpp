/*
 * Finds the face names in a text that the face image map knows, each with its image name.
 */
#include "screens/messages/text/FaceMatches.h"

#include "screens/messages/text/MessagePatterns.h"
#include "screens/messages/text/Utf16.h"

namespace screens {

const TextPattern& facePattern() {
  static const TextPattern& pattern = TextPattern::shared(patterns::kFaceName);
  return pattern;
}

std::vector<FaceMatch> findFaces(std::u16string_view text, const TextPattern& pattern, const FaceDictionary& imageMap) {
  std::vector<FaceMatch> out;
  if (imageMap.empty()) return out;
  // Most texts hold no face: the face pattern needs a "[" to start.
  if (&pattern == &facePattern() && text.find(u'[') == std::u16string_view::npos) return out;
  // Ranges count UTF-16 units; each match is turned into UTF-8 for the lookup, so "[微笑]" is kept
  // only when the map has exactly that key.
  for (const TextRange& r : pattern.matches(text)) {
    auto it = imageMap.find(toUtf8(text.substr(static_cast<std::size_t>(r.location), static_cast<std::size_t>(r.length))));
    if (it != imageMap.end()) out.push_back({r, it->second});
  }
  return out;
}

}  // namespace screens
