#include "screens/messages/text/FaceCodes.h"

#include <cstdint>

#include "platform/WorkTally.h"

namespace screens {

namespace {

// A code is looked up by its first two letters after "/:" (every code has
// two), then among the few codes that begin with them (one in this table).
constexpr std::size_t kCodeStart = 2;
constexpr std::size_t kLetters = 26;

constexpr bool isCodeLetter(char c) { return c >= 'a' && c <= 'z'; }

constexpr std::size_t letterPair(char first, char second) {
  return static_cast<std::size_t>(first - 'a') * kLetters + static_cast<std::size_t>(second - 'a');
}

constexpr bool codesCanBeIndexed() {
  for (const FaceCode& c : kFaceCodes) {
    if (c.code.size() < kCodeStart + 2 || c.code.substr(0, kCodeStart) != "/:") return false;
    for (char letter : c.code.substr(kCodeStart))
      if (!isCodeLetter(letter)) return false;
  }
  return true;
}
static_assert(codesCanBeIndexed(), "every face code is \"/:\" and two or more lower-case letters");

// At most one code fits at a place, so one pass gives what one pass per
// code would give.
constexpr bool noCodeBeginsAnother() {
  for (const FaceCode& a : kFaceCodes)
    for (const FaceCode& b : kFaceCodes)
      if (&a != &b && b.code.substr(0, a.code.size()) == a.code) return false;
  return true;
}
static_assert(noCodeBeginsAnother(), "no face code begins another");

// For each pair of letters the first code that begins with it, and for each
// code the next one with its pair: 1 + the code's place in the table, 0 for
// none. Plain arrays: this is the inner step of a walk over whole texts,
// which the unoptimised builds run too.
struct CodesByLetters {
  std::uint8_t first[kLetters * kLetters] = {};
  std::uint8_t next[kFaceCodes.size()] = {};
};
static_assert(kFaceCodes.size() < 255);

constexpr CodesByLetters indexCodes() {
  CodesByLetters index;
  for (std::size_t i = kFaceCodes.size(); i-- > 0;) {
    const std::string_view code = kFaceCodes[i].code;
    const std::size_t pair = letterPair(code[kCodeStart], code[kCodeStart + 1]);
    index.next[i] = index.first[pair];
    index.first[pair] = static_cast<std::uint8_t>(i + 1);
  }
  return index;
}
constexpr CodesByLetters kCodesByLetters = indexCodes();

}  // namespace

const FaceCode* faceCodeAt(std::string_view text, std::size_t at) {
  const std::size_t size = text.size();
  if (at > size || size - at < kCodeStart + 2) return nullptr;
  const char* const p = text.data() + at;
  // The letters' places in the alphabet, as unsigned numbers: anything
  // else is 26 or more.
  const unsigned first = static_cast<unsigned char>(p[kCodeStart]) - 'a';
  const unsigned second = static_cast<unsigned char>(p[kCodeStart + 1]) - 'a';
  if (p[0] != '/' || p[1] != ':' || first >= kLetters || second >= kLetters) return nullptr;
  const std::size_t left = size - at;
  for (unsigned k = kCodesByLetters.first[first * kLetters + second]; k != 0; k = kCodesByLetters.next[k - 1]) {
    const FaceCode* const c = kFaceCodes.data() + (k - 1);
    const std::size_t length = c->code.size();
    if (length > left) continue;
    // Its first four bytes are known to match; the rest are a few letters.
    const char* const letters = c->code.data();
    std::size_t i = kCodeStart + 2;
    while (i < length && p[i] == letters[i]) ++i;
    if (i == length) return c;
  }
  return nullptr;
}

std::string faceReplace(std::string_view text) {
  platform::workTally().textBytesConverted += text.size();
  std::string out;
  // Room for a text with a few faces; a text of nothing but codes grows
  // once more (a name takes at most 2.2 times its code's bytes). Whole
  // texts, which may be as large as the largest body read, go to the
  // labels through faceReplacedText instead.
  out.reserve(text.size() + text.size() / 2);
  forEachFaceCode(
      text, [&](std::string_view run) { out.append(run); }, [&](const FaceCode& c) { out.append(c.name); });
  return out;
}

}  // namespace screens
