#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace screens {

// How many UTF-16 units one press of the delete key removes from the end of
// `text`: everything from the last "[" when the text ends with "]" and holds
// a "[" (one whole face name, since a face name holds no "[" inside);
// otherwise the last character as the reader sees it (a whole surrogate
// pair, an emoji with its modifiers or joiners). 0 for an empty text.
std::int32_t backwardDeleteLength(std::u16string_view text);
// The text after one such press (UTF-8).
std::string deleteBackward(std::string_view text);

// A conversation summary kept to whole face names: the converted text cut
// at every "]"; a first piece of 13 units or more gives its first 12 units
// and "..."; six or more pieces give the first five joined by "]" (a piece
// met while the summary is still empty is taken without the "]") and
// "]..."; then at most 20 units. No cut falls inside a surrogate pair.
std::u16string summaryCutAtFaceEnds(std::u16string_view text);

}  // namespace screens
