#include "screens/messages/text/ColourEmoji.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <memory>

namespace screens {

namespace {

bool asksForEmoji(UChar32 c) { return c == 0xFE0F || u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION); }

bool hasEmoji(std::u16string_view text) {
  const auto size = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < size;) {
    UChar32 c;
    U16_NEXT(text.data(), i, size, c);
    if (asksForEmoji(c)) return true;
  }
  return false;
}

}  // namespace

std::vector<TextRange> colourEmojiClusters(std::u16string_view text) {
  std::vector<TextRange> clusters;
  // Most texts have none: one pass over the code points before any break
  // iterator is made.
  if (!hasEmoji(text)) return clusters;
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
    if (hasEmoji(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)))) {
      clusters.push_back({start, end - start});
    }
  }
  return clusters;
}

}  // namespace screens
