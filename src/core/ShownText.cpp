#include "core/ShownText.h"

#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace core {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The bytes of the UTF-8 sequence starting at `at`: its lead byte's length
// when all its continuation bytes follow, else 1 (a byte that is not UTF-8).
std::size_t sequenceLengthAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t need = lead < 0x80                    ? 1
                           : lead >= 0xC2 && lead <= 0xDF ? 2
                           : lead >= 0xE0 && lead <= 0xEF ? 3
                           : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                          : 1;
  if (need == 1 || at + need > text.size()) return 1;
  for (std::size_t k = 1; k < need; ++k)
    if (!isContinuationByte(text[at + k])) return 1;
  return need;
}

// UTF-16 units of a sequence: a four-byte one is a surrogate pair.
std::size_t unitsOfSequence(std::size_t bytes) { return bytes == 4 ? 2 : 1; }

// Where the sequence that ends at `end` starts.
std::size_t sequenceStartBefore(std::string_view text, std::size_t end) {
  for (std::size_t back = 1; back <= 4 && back <= end; ++back) {
    if (isContinuationByte(text[end - back])) continue;
    return sequenceLengthAt(text, end - back) == back ? end - back : end - 1;
  }
  return end - 1;
}

// The first sequence start at or after `at`.
std::size_t sequenceStartFrom(std::string_view text, std::size_t at) {
  std::size_t start = at;
  // A continuation byte here is either inside a sequence begun before or a stray one.
  while (start > 0 && start > at - std::min<std::size_t>(at, 3) && isContinuationByte(text[start])) --start;
  if (start < at && start + sequenceLengthAt(text, start) > at) return start + sequenceLengthAt(text, start);
  return at;
}

struct BreakIteratorCloser {
  void operator()(UBreakIterator* breaks) const { ubrk_close(breaks); }
};

// This thread's iterator over user-perceived characters: opened once
// (opening reads ICU's rules), given its text at each use.
UBreakIterator* characterBreaks() {
  thread_local const std::unique_ptr<UBreakIterator, BreakIteratorCloser> breaks = [] {
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* opened = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (U_FAILURE(status)) opened = nullptr;
    return std::unique_ptr<UBreakIterator, BreakIteratorCloser>(opened);
  }();
  return breaks.get();
}

// Whether a character starts is decided by the code points around it: the
// iterator reads at most this many bytes on either side of a cut.
constexpr std::size_t kCharacterContext = 4096;

enum class Side { AtOrBefore, AtOrAfter };

// The start of a user-perceived character nearest the code point start `at`
// on `side`; `at` itself when none is within reach (a character longer than
// the context) or when that would be the very start or end of the text.
std::size_t characterStart(std::string_view text, std::size_t at, Side side) {
  UBreakIterator* breaks = characterBreaks();
  if (!breaks || at == 0 || at >= text.size()) return at;
  const std::size_t from = sequenceStartFrom(text, at - std::min(at, kCharacterContext));
  const std::size_t to = std::min(text.size(), at + kCharacterContext);
  UErrorCode status = U_ZERO_ERROR;
  UText* window = utext_openUTF8(nullptr, text.data() + from, static_cast<std::int64_t>(to - from), &status);
  ubrk_setUText(breaks, window, &status);
  std::size_t cut = at;
  const auto offset = static_cast<std::int32_t>(at - from);
  if (U_SUCCESS(status) && !ubrk_isBoundary(breaks, offset)) {
    const std::int32_t found = side == Side::AtOrBefore ? ubrk_preceding(breaks, offset) : ubrk_following(breaks, offset);
    const auto inWindow = static_cast<std::size_t>(found);
    // The window's own edges are not the text's: a character reaching them is too long to keep whole.
    if (found != UBRK_DONE && inWindow > 0 && from + inWindow < to) cut = from + inWindow;
  }
  // The iterator reads its text again only once it is given another.
  utext_close(window);
  return cut;
}

}  // namespace

std::string_view shownPart(std::string_view text, std::size_t units) {
  std::size_t end = 0;
  std::size_t counted = 0;
  while (end < text.size()) {
    const std::size_t bytes = sequenceLengthAt(text, end);
    // The first code point always counts: a part is never empty.
    if (end > 0 && counted + unitsOfSequence(bytes) > units) break;
    counted += unitsOfSequence(bytes);
    end += bytes;
  }
  if (end >= text.size()) return text;
  return text.substr(0, characterStart(text, end, Side::AtOrBefore));
}

std::string shownName(std::string_view name) {
  if (shownPart(name, kShownNameUnits).size() == name.size()) return std::string(name);
  const std::string_view beginning = shownPart(name, kShownNameUnits - kShownNameEndUnits - 1);
  std::size_t endStart = name.size();
  std::size_t counted = 0;
  while (endStart > beginning.size()) {
    const std::size_t start = sequenceStartBefore(name, endStart);
    const std::size_t units = unitsOfSequence(endStart - start);
    if (counted + units > kShownNameEndUnits) break;
    counted += units;
    endStart = start;
  }
  endStart = characterStart(name, endStart, Side::AtOrAfter);
  std::string shown(beginning);
  shown += "\xE2\x80\xA6";  // "…"
  shown.append(name.substr(endStart));
  return shown;
}

}  // namespace core
