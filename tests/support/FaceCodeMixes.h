#pragma once
// Random texts for checking the face code conversion against what it must
// give: face codes, near-codes (a code cut short, in capitals, with a wrong
// or an extra letter, "/:" alone, "//:"), face names, words, Chinese, emoji,
// line feeds, a byte order mark and bytes that are no UTF-8, mixed at random.
#include <random>
#include <string>
#include <vector>

#include "screens/messages/text/FaceCodes.h"

namespace testsupport {

inline const std::vector<std::string>& faceCodeMixPieces() {
  static const std::vector<std::string> pieces = [] {
    std::vector<std::string> p;
    for (const screens::FaceCode& c : screens::kFaceCodes) {
      const std::string code(c.code);
      p.push_back(code);
      p.push_back(code.substr(0, code.size() - 1));     // cut short: "/:jion", "/:w"
      p.push_back(code + code.substr(2, 1));            // a letter more: "/:wxw"
      std::string capital = code;
      capital[2] = static_cast<char>(capital[2] - 'a' + 'A');
      p.push_back(capital);                             // "/:Wx"
      p.push_back(std::string(c.name));
    }
    for (const char* s : {"/:", "/", ":", "//:", "/:/:", "/: wx", "/:wz", "/:q", "/:xie", "/:hei", "/:ji", "a", "x",
                          "wx", "jiong", " ", "微笑", "[", "]", "\n", "\r\n", "/熊猫大笑", "😀", "\xEF\xBB\xBF", "\xE5",
                          "\xE5\xBE", "\xF0\x9F\x98", "\xFF", "\x80", "\xC0\xAF", ""})
      p.emplace_back(s);
    return p;
  }();
  return pieces;
}

// A text of up to `maxPieces` pieces; now and then a run of the bytes that
// make codes ("/", ":" and a few letters) for dense near-misses.
inline std::string faceCodeMix(std::mt19937& random, int maxPieces = 24) {
  const auto& pieces = faceCodeMixPieces();
  std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
  std::uniform_int_distribution<int> count(0, maxPieces);
  static constexpr char kCodeBytes[] = "/:/:wxjiongheixsyWX";
  std::uniform_int_distribution<std::size_t> codeByte(0, sizeof kCodeBytes - 2);
  std::string text;
  for (int n = count(random); n > 0; --n) {
    if (random() % 8 == 0) {
      for (int k = static_cast<int>(random() % 12); k > 0; --k) text += kCodeBytes[codeByte(random)];
    } else {
      text += pieces[piece(random)];
    }
  }
  return text;
}

}  // namespace testsupport
