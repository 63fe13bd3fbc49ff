#include "screens/messages/text/ColourEmoji.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

namespace screens {

namespace {

constexpr UChar32 kEmojiSelector = 0xFE0F;

// A quick look for anything that might make an emoji.
bool mayHaveEmoji(std::u16string_view text) {
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < size;) {
    UChar32 c;
    U16_NEXT(text.data(), i, size, c);
    if (c == kEmojiSelector || u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
  }
  return false;
}

// A cluster is an emoji when a character in it shows as one by default, or
// when an emoji character asks for its emoji form with U+FE0F. Any other
// character followed by U+FE0F ("X" U+FE0F) stays text.
bool isEmojiCluster(std::u16string_view cluster) {
  const auto size = static_cast<int32_t>(cluster.size());
  UChar32 previous = -1;
  for (int32_t i = 0; i < size;) {
    UChar32 c;
    U16_NEXT(cluster.data(), i, size, c);
    if (u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) return true;
    if (c == kEmojiSelector && previous >= 0 && u_hasBinaryProperty(previous, UCHAR_EMOJI)) return true;
    previous = c;
  }
  return false;
}

}  // namespace

std::vector<TextRange> colourEmojiClusters(std::u16string_view text) {
  std::vector<TextRange> clusters;
  // Most texts have none: one pass over the code points before any break
  // iterator is made.
  if (!mayHaveEmoji(text)) return clusters;
  // Making a break iterator loads its rules: one per thread, kept.
  thread_local std::unique_ptr<icu::BreakIterator> characters = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  if (!characters) return clusters;
  const icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
  characters->setText(input);
  for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    // An emoji is a handful of code points; a longer cluster (marks piled
    // on one letter, an endless joined sequence) is drawn as text.
    if (end - start <= kMaxEmojiClusterLength &&
        isEmojiCluster(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))) {
      clusters.push_back({start, end - start});
    }
  }
  return clusters;
}

}  // namespace screens
