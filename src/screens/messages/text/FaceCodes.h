#pragma once
#include <array>
#include <string>
#include <string_view>

namespace screens {

// A face code ("/:" and lower-case letters) that received texts may carry,
// and the face name it stands for.
struct FaceCode {
  std::string_view code;
  std::string_view name;
};

// The 52 codes, in table order. All codes are distinct, all names are
// distinct, and no code is the beginning of another.
extern const std::array<FaceCode, 52> kFaceCodes;

// The text with every face code turned into its face name, for display only
// (stored and sent texts keep their codes). Nothing else changes: face
// names, sticker codes and other text starting with "/" stay as they are.
std::string faceReplace(std::string_view text);

}  // namespace screens
