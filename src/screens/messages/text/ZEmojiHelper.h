#pragma once
#include <array>
#include <string>
#include <string_view>

namespace screens {

// The emoji board's glyphs and the three emoticon vocabularies parallel to
// them (entry i of each list stands for glyph i), with the conversions
// between them. The lists are constant tables, safe from any thread. Texts
// are UTF-16.
class ZEmojiHelper {
 public:
  static constexpr std::size_t kCount = 60;
  using List = std::array<std::u16string_view, kCount>;

  // The Unicode glyphs the board shows.
  static const List& getEmojis();
  // The same faces as the older private-use codes, kept as data.
  static const List& getPrivateUseEmojis();
  static const List& _getChineseEmoticons();   // "/微笑"
  static const List& _getSinaWBEmoticons();    // "[哈哈]"
  static const List& _getRenRenEmoticons();    // "(谄笑)"

  // The glyph of the first Chinese emoticon equal to the text; empty when none.
  static std::u16string _chineseEmoticonToEmoji(std::u16string_view text);
  // The emoticon of the first glyph equal to the text; empty when none.
  static std::u16string _emojiToChineseEmoticon(std::u16string_view glyph);
  static std::u16string _emojiToSinaWBEmoticon(std::u16string_view glyph);
  static std::u16string _emojiToRenRenEmoticon(std::u16string_view glyph);

  // Glyphs to emoticons: type 1 the parenthesised ones, type 2 the Chinese
  // ones; any other type leaves the text as it is.
  static std::u16string convertEmojiWithString(std::u16string_view text, unsigned type);
  // Chinese emoticons to glyphs, and "/OK" to U+1F44C.
  static std::u16string convertChineseEmoticonToEmojiDisplay(std::u16string_view text);

  // Whether any character of the text (as the reader sees it) is an emoji
  // by the board's rule. `smileWithAnything`: the signature editor's extra
  // rule, U+263A followed by anything (such as U+FE0F) counts too.
  static bool stringContainsEmoji(std::u16string_view text, bool smileWithAnything = false);

  // Face names of the face map to their "/" form ("[微笑]" -> "/微笑").
  static std::u16string convertFaceToString(std::u16string_view text);
  // ":" and the name of a face image to its face name (":微笑" -> "[微笑]").
  static std::u16string convertStringToFace(std::u16string_view text);
};

}  // namespace screens
