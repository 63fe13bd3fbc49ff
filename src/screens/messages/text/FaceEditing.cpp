/*
 * Works out how message text that holds bracketed face names is deleted and summarised.
 * backwardDeleteLength decides how many UTF-16 units one delete press takes, and deleteBackward
 * applies that to UTF-8 text by converting it to UTF-16 and back. summaryCutAtFaceEnds splits a
 * summary at each "]" so that its cuts fall after whole face names.
 */
#include "screens/messages/text/FaceEditing.h"

#include <unicode/brkiter.h>

#include <memory>
#include <vector>

#include "screens/messages/text/Utf16.h"

namespace screens {

std::int32_t backwardDeleteLength(std::u16string_view text) {
  if (text.empty()) return 0;
  if (text.back() == u']') {
    // rfind finds the last "[", so "hi[微笑]" (6 units, "[" at 2) gives 6 - 2 = 4: the whole face
    // name goes at once.
    const std::size_t open = text.rfind(u'[');
    if (open != std::u16string_view::npos) return static_cast<std::int32_t>(text.size() - open);
  }
  UErrorCode status = U_ZERO_ERROR;
  // A new iterator is made on each call; if ICU cannot make one, the surrogate check below
  // decides.
  std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  const auto size = static_cast<int32_t>(text.size());
  if (U_SUCCESS(status)) {
    const icu::UnicodeString input(false, text.data(), size);
    characters->setText(input);
    // preceding(size) is the last boundary before the end, which is where the last grapheme
    // cluster starts; DONE falls through to the fallback.
    const int32_t start = characters->preceding(size);
    if (start != icu::BreakIterator::DONE && start < size) return size - start;
  }
  // The fallback takes two units only when the text ends in a whole surrogate pair.
  const bool pair = text.size() >= 2 && isHighSurrogate(text[text.size() - 2]) && isLowSurrogate(text.back());
  return pair ? 2 : 1;
}

std::string deleteBackward(std::string_view text) {
  std::u16string u = toUtf16(text);
  u.resize(u.size() - static_cast<std::size_t>(backwardDeleteLength(u)));
  return toUtf8(u);
}

std::u16string summaryCutAtFaceEnds(std::u16string_view text) {
  constexpr std::size_t kFirstPieceLimit = 13, kFirstPieceKept = 12, kPiecesKept = 5, kLongest = 20;
  std::vector<std::u16string_view> pieces;
  for (std::size_t from = 0;;) {
    const std::size_t close = text.find(u']', from);
    // Each "]" ends a piece and is dropped from it. A text ending in "]" leaves an empty last
    // piece, and an empty text gives one empty piece, so front() always exists.
    pieces.push_back(text.substr(from, close == std::u16string_view::npos ? std::u16string_view::npos : close - from));
    if (close == std::u16string_view::npos) break;
    from = close + 1;
  }
  std::u16string t;
  if (pieces.front().size() >= kFirstPieceLimit) {
    t = std::u16string(pieces.front().substr(0, cutWithoutSplitting(pieces.front(), kFirstPieceKept))) + u"...";
  } else if (pieces.size() > kPiecesKept) {
    for (std::size_t i = 0; i < kPiecesKept; ++i) {
      if (!t.empty()) t += u']';
      t += pieces[i];
    }
    t += u"]...";
  } else {
    t = text;
  }
  if (t.size() > kLongest) t.resize(cutWithoutSplitting(t, kLongest));
  return t;
}

}  // namespace screens
