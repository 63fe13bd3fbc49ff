#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/TextPattern.h"

namespace screens {

// A face name found in a text that the face image map knows.
struct FaceMatch {
  TextRange range;
  std::string imageName;
};

// The face pattern, compiled once.
const TextPattern& facePattern();

// Every match of `pattern` in the text that is a key of `imageMap`, with the
// image drawn for it; matches that are no key stay text and are left out.
std::vector<FaceMatch> findFaces(std::u16string_view text, const TextPattern& pattern, const FaceDictionary& imageMap);

}  // namespace screens
