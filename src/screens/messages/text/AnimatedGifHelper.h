#pragma once
#include <string>
#include <vector>

namespace screens {

// The sticker table: codes and image files, parallel by index (a sticker's
// index is its place in the table). The codes are a vocabulary of their
// own, neither face names nor face codes.
class AnimatedGifHelper {
 public:
  static std::vector<std::string> getAnimatedGifContent();
  static std::vector<std::string> getAnimatedGifFileName();
};

}  // namespace screens
