#pragma once
#include <string_view>
#include <vector>

#include "screens/messages/text/TextRange.h"

namespace screens {

// The characters (whole grapheme clusters: flags, skin tones, joined
// families, keycaps) that show as colour emoji: a cluster with a code point
// of emoji presentation, or an emoji character asking for it with U+FE0F.
// Text-style symbols such as a bare U+263A, and letters followed by U+FE0F,
// stay text, and so does a cluster longer than kMaxEmojiClusterLength units.
inline constexpr int kMaxEmojiClusterLength = 32;
std::vector<TextRange> colourEmojiClusters(std::u16string_view text);

}  // namespace screens
