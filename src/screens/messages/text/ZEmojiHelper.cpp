/*
 * Holds five constant tables of 60 entries, aligned by index. It converts between them by finding
 * a text's first index in one table and taking the same index from another. Whole-text conversions
 * either slide a window over the text, or collect candidates first and then replace each one
 * everywhere. Emoji detection splits the text into the characters a reader sees, using ICU's break
 * iterator, and tests each one by code point ranges. The face-name conversions take their names
 * from faceMap() and faceImageMap().
 */
#include "screens/messages/text/ZEmojiHelper.h"

#include <unicode/brkiter.h>

#include <memory>
#include <vector>

#include "screens/messages/text/FaceMaps.h"
#include "screens/messages/text/Utf16.h"

namespace screens {

namespace {

using List = ZEmojiHelper::List;

constexpr List kEmojis{{
    u"\U0001F604", u"\U0001F616", u"\U0001F60D", u"\U0001F47F", u"\U0001F483", u"\U0001F62D", u"\u263A",
    u"\U0001F645", u"\U0001F4A4", u"\U0001F602", u"\U0001F633", u"\U0001F621", u"\U0001F61C", u"\U0001F601",
    u"\U0001F628", u"\U0001F603", u"\U0001F613", u"\U0001F631", u"\U0001F614", u"\U0001F35C", u"\U0001F60C",
    u"\U0001F612", u"\U0001F60A", u"\U0001F60F", u"\U0001F632", u"\U0001F62A", u"\U0001F637", u"\U0001F47D",
    u"\U0001F61E", u"\U0001F647", u"\U0001F620", u"\u2754", u"\u261D", u"\u2728", u"\U0001F623", u"\U0001F482",
    u"\U0001F625", u"\U0001F528", u"\U0001F61A", u"\U0001F44B", u"\u2600", u"\U0001F319", u"\u2764", u"\U0001F494",
    u"\U0001F4A9", u"\U0001F337", u"\U0001F33E", u"\u2615", u"\U0001F382", u"\U0001F437", u"\U0001F440",
    u"\U0001F4A3", u"\U0001F381", u"\U0001F552", u"\U0001F4B0", u"\U0001F44D", u"\U0001F44E", u"\U0001F44C",
    u"\U0001F646", u"\U0001F48B",
}};

constexpr List kPrivateUseEmojis{{
    u"\uE415", u"\uE407", u"\uE106", u"\uE11A", u"\uE51F", u"\uE411", u"\uE414", u"\uE423", u"\uE13C", u"\uE412",
    u"\uE40D", u"\uE416", u"\uE105", u"\uE404", u"\uE40B", u"\uE057", u"\uE108", u"\uE107", u"\uE403", u"\uE340",
    u"\uE40A", u"\uE40E", u"\uE056", u"\uE402", u"\uE410", u"\uE408", u"\uE40C", u"\uE10C", u"\uE058", u"\uE426",
    u"\uE059", u"\uE336", u"\uE00F", u"\uE32E", u"\uE406", u"\uE51E", u"\uE401", u"\uE116", u"\uE417", u"\uE41E",
    u"\uE04A", u"\uE04C", u"\uE022", u"\uE023", u"\uE05A", u"\uE304", u"\uE444", u"\uE045", u"\uE34B", u"\uE10B",
    u"\uE419", u"\uE311", u"\uE112", u"\uE026", u"\uE12F", u"\uE00E", u"\uE421", u"\uE420", u"\uE424", u"\uE003",
}};

constexpr List kChineseEmoticons{{
    u"/微笑", u"/撇嘴", u"/色", u"/斗眼", u"/得意", u"/流泪", u"/害羞", u"/闭嘴", u"/睡", u"/大哭", u"/尴尬", u"/发怒", u"/顽皮", u"/呲牙",
    u"/惊讶", u"/憨笑", u"/流汗", u"/惊恐", u"/困", u"/饥饿", u"/傲慢", u"/白眼", u"/可爱", u"/偷笑", u"/吐", u"/抓狂", u"/流感", u"/酷",
    u"/伤心", u"/奋斗", u"/责骂", u"/疑问", u"/嘘", u"/晕", u"/折腾", u"/大兵", u"/衰", u"/敲打", u"/亲亲", u"/再见", u"/太阳", u"/月亮",
    u"/爱心", u"/心碎", u"/便便", u"/玫瑰", u"/凋谢", u"/咖啡", u"/蛋糕", u"/猪头", u"/隐身", u"/炸弹", u"/礼物", u"/闹钟", u"/钱", u"/强",
    u"/弱", u"/好", u"/抱抱", u"/示爱",
}};

// Some texts stand for two glyphs; the first glyph's entry wins a lookup.
constexpr List kSinaWBEmoticons{{
    u"[哈哈]", u"[撇嘴]", u"[花心]", u"[斗眼]", u"[得意]", u"[泪]", u"[害羞]", u"[闭嘴]", u"[睡觉]", u"[悲伤]", u"[黑线]", u"[愤怒]",
    u"[挤眼]", u"[嘻嘻]", u"[吃惊]", u"[太开心]", u"[汗]", u"[吃惊]", u"[困]", u"[馋嘴]", u"[傲慢]", u"[懒得理你]", u"[抱抱]", u"[偷笑]",
    u"[吐]", u"[抓狂]", u"[感冒]", u"[酷]", u"[悲伤]", u"[拳头]", u"[怒骂]", u"[疑问]", u"[嘘]", u"[晕]", u"[抓狂]", u"[大兵]", u"[衰]",
    u"[敲打]", u"[亲亲]", u"[拜拜]", u"[太阳]", u"[月亮]", u"[心]", u"[伤心]", u"[便便]", u"[花]", u"[凋谢]", u"[咖啡]", u"[蛋糕]",
    u"[猪头]", u"[隐身]", u"[炸弹]", u"[礼物]", u"[钟]", u"[钱]", u"[赞]", u"[弱]", u"[ok]", u"[左抱抱]", u"[热吻]",
}};

// Several texts repeat in this list, so different glyphs can share one emoticon; going from glyph
// to emoticon is not affected.
constexpr List kRenRenEmoticons{{
    u"(谄笑)", u"(撇嘴)", u"(色)", u"(斗眼)", u"(淘气)", u"(哭)", u"(害羞)", u"(闭嘴)", u"(bw)", u"(哭)", u"(尴尬)", u"(生气)", u"(调皮)",
    u"(呲牙)", u"(惊恐)", u"(大笑)", u"(汗)", u"(惊恐)", u"(困)", u"(吃饭)", u"(傲慢)", u"(囧)", u"(可爱)", u"(偷笑)", u"(吐)", u"(抓狂)",
    u"(生病)", u"(酷)", u"(难过)", u"(奋斗)", u"(生气)", u"(疑问)", u"(住嘴)", u"(晕)", u"(折腾)", u"(大兵)", u"(叹气)", u"(敲打)",
    u"(亲亲)", u"(再见)", u"(太阳)", u"(月亮)", u"(吻)", u"(yl)", u"(便便)", u"(吻)", u"(yl)", u"(咖啡)", u"(蛋糕)", u"(书呆子)",
    u"(隐身)", u"(炸弹)", u"(礼物)", u"(闹钟)", u"(钱)", u"(强)", u"(弱)", u"(好)", u"(吻)", u"(吻)",
}};

// A linear search for the first equal entry, or -1 when there is none, so with repeated entries
// the lowest index wins.
int indexIn(const List& list, std::u16string_view text) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i] == text) return static_cast<int>(i);
  }
  return -1;
}

// Maps through the shared index: the text's position in `from` picks the entry of `to`. An unknown
// text gives an empty string.
std::u16string entryFor(const List& from, const List& to, std::u16string_view text) {
  const int i = indexIn(from, text);
  return i < 0 ? std::u16string() : std::u16string(to[static_cast<std::size_t>(i)]);
}

void replaceAll(std::u16string& text, std::u16string_view what, std::u16string_view with) {
  // An empty `what` is found at every position, so with an empty `with` the loop would never move
  // on.
  if (what.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains `what` is not
  // replaced again: replacing "a" with "ab" turns "aXa" into "abXab".
  for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

// Tests one UTF-16 unit against the board's fixed ranges and single values.
bool inBoardRanges(char16_t c) {
  return (c >= 0x2100 && c <= 0x27FF) || (c >= 0x2B05 && c <= 0x2B07) || c == 0x2934 || c == 0x2935 ||
         (c >= 0x3297 && c <= 0x3299) || c == 0x00A9 || c == 0x00AE || c == 0x303D || c == 0x3030 || c == 0x2B55 ||
         c == 0x2B1C || c == 0x2B1B || c == 0x2B50;
}

// One character as the reader sees it (a composed character sequence).
bool isEmojiSequence(std::u16string_view s, bool smileWithAnything) {
  // The sequence is never empty here, since the break iterator yields only non-empty spans.
  const char16_t c = s[0];
  if (smileWithAnything && c == 0x263A) return true;
  if (isHighSurrogate(c)) {
    if (s.size() < 2 || !isLowSurrogate(s[1])) return false;
    // Decodes the pair: D83D DE04 gives 0x10000 + (0x3D << 10) + 0x204 = 0x1F604, which lies
    // inside the accepted range.
    const char32_t cp = 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (static_cast<char32_t>(s[1]) - 0xDC00);
    return cp >= 0x1D000 && cp <= 0x1F77F;
  }
  // Any other multi-unit character counts only when its second unit is U+20E3, whatever its first
  // unit is.
  if (s.size() >= 2) return s[1] == 0x20E3;
  return inBoardRanges(c);
}

}  // namespace

const List& ZEmojiHelper::getEmojis() { return kEmojis; }
const List& ZEmojiHelper::getPrivateUseEmojis() { return kPrivateUseEmojis; }
const List& ZEmojiHelper::_getChineseEmoticons() { return kChineseEmoticons; }
const List& ZEmojiHelper::_getSinaWBEmoticons() { return kSinaWBEmoticons; }
const List& ZEmojiHelper::_getRenRenEmoticons() { return kRenRenEmoticons; }

std::u16string ZEmojiHelper::_chineseEmoticonToEmoji(std::u16string_view text) {
  return entryFor(kChineseEmoticons, kEmojis, text);
}
std::u16string ZEmojiHelper::_emojiToChineseEmoticon(std::u16string_view glyph) {
  return entryFor(kEmojis, kChineseEmoticons, glyph);
}
std::u16string ZEmojiHelper::_emojiToSinaWBEmoticon(std::u16string_view glyph) {
  return entryFor(kEmojis, kSinaWBEmoticons, glyph);
}
std::u16string ZEmojiHelper::_emojiToRenRenEmoticon(std::u16string_view glyph) {
  return entryFor(kEmojis, kRenRenEmoticons, glyph);
}

std::u16string ZEmojiHelper::convertEmojiWithString(std::u16string_view text, unsigned type) {
  const List* emoticons = type == 1 ? &kRenRenEmoticons : type == 2 ? &kChineseEmoticons : nullptr;
  std::u16string t(text);
  if (!emoticons) return t;
  // A window of one or two units walks the text; a glyph found is replaced
  // everywhere and the walk goes on after its emoticon.
  std::size_t i = 0, length = 1;
  // The two-unit window catches glyphs outside the BMP. For "a" then U+1F604, "a" and "a"+high
  // both fail, and i moves to 1. The lone high unit fails, then the pair matches index 0 and i
  // jumps past the inserted emoticon.
  while (i + length <= t.size()) {
    const int found = indexIn(kEmojis, std::u16string_view(t).substr(i, length));
    if (found >= 0) {
      const std::u16string_view emoticon = (*emoticons)[static_cast<std::size_t>(found)];
      // Every later copy of the same glyph is replaced too, so the walk never meets it again.
      replaceAll(t, kEmojis[static_cast<std::size_t>(found)], emoticon);
      i += emoticon.size();
      length = 1;
    } else if (length == 1) {
      length = 2;
    } else {
      i += 1;
      length = 1;
    }
  }
  return t;
}

std::u16string ZEmojiHelper::convertChineseEmoticonToEmojiDisplay(std::u16string_view text) {
  std::u16string t(text);
  if (t.empty()) return t;
  std::vector<std::u16string_view> found;
  // Scans the unchanged input, so the collected views stay valid while the copy t is edited. A
  // candidate starts with "/" and a unit in U+4E00–U+9FA6, and is two or three units long.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'/' || text[i + 1] < 0x4E00 || text[i + 1] > 0x9FA6) continue;
    for (std::size_t length : {2, 3}) {
      if (i + length > text.size()) continue;
      const std::u16string_view candidate = text.substr(i, length);
      if (indexIn(kChineseEmoticons, candidate) >= 0) found.push_back(candidate);
    }
  }
  // Replacement waits until the scan ends. A repeated emoticon is listed twice, and its second
  // replaceAll finds nothing left to replace.
  for (std::u16string_view emoticon : found) replaceAll(t, emoticon, _chineseEmoticonToEmoji(emoticon));
  // Applied after the slash emoticons, as a fixed pair outside the tables.
  replaceAll(t, u"/OK", u"\U0001F44C");
  return t;
}

bool ZEmojiHelper::stringContainsEmoji(std::u16string_view text, bool smileWithAnything) {
  if (text.empty()) return false;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> characters(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  // Without an iterator the text is reported as having no emoji.
  if (U_FAILURE(status)) return false;
  // Aliases the caller's units; `text` outlives every use the iterator makes of them.
  const icu::UnicodeString input(false, text.data(), static_cast<int32_t>(text.size()));
  characters->setText(input);
  for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
       start = end, end = characters->next()) {
    if (isEmojiSequence(text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)),
                        smileWithAnything)) {
      return true;
    }
  }
  return false;
}

std::u16string ZEmojiHelper::convertFaceToString(std::u16string_view text) {
  std::u16string t(text);
  if (t.find(u'[') == std::u16string::npos) return t;
  std::vector<std::u16string> names;
  // Only values of faceMap() count as face names; a bracketed text that is not among them is left
  // as it is.
  for (const auto& [key, name] : faceMap()) names.push_back(toUtf16(name));
  // Each "[" with the first "]" after it; a face name becomes "/" and its
  // inside.
  for (std::size_t from = 0;;) {
    const std::size_t open = t.find(u'[', from);
    if (open == std::u16string::npos) break;
    const std::size_t close = t.find(u']', open);
    // A "[" with no later "]" ends the scan, and the text after it stays unchanged.
    if (close == std::u16string::npos) break;
    const std::u16string_view bracketed = std::u16string_view(t).substr(open, close - open + 1);
    bool isFace = false;
    for (const std::u16string& name : names) isFace = isFace || name == bracketed;
    if (isFace) {
      const std::u16string slashed = u"/" + std::u16string(bracketed.substr(1, bracketed.size() - 2));
      t.replace(open, bracketed.size(), slashed);
      // The scan resumes after the inserted "/" form: if "[a]" is a face name, "[a][b]" becomes
      // "/a[b]" and the scan goes on at "[b]".
      from = open + slashed.size();
    } else {
      // Not a face: move one past this "[", so a "[" inside the brackets can still open a name.
      from = open + 1;
    }
  }
  return t;
}

std::u16string ZEmojiHelper::convertStringToFace(std::u16string_view text) {
  std::u16string out;
  if (text.empty()) return out;
  std::vector<std::u16string> values;
  for (const auto& [name, image] : faceImageMap()) values.push_back(toUtf16(image));
  for (std::size_t i = 0; i < text.size();) {
    // A ":" with nothing after it, and every other unit, is copied as it is.
    if (text[i] != u':' || i + 1 >= text.size()) {
      out += text[i++];
      continue;
    }
    bool replaced = false;
    for (const std::u16string& value : values) {
      // A quick filter: a value can only match if it contains the unit after the ":".
      if (value.find(text[i + 1]) == std::u16string::npos) continue;
      // Only a value of one to four units can match, since each length is compared with the whole
      // value; the first value in map order that equals wins.
      for (std::size_t length = 1; length <= 4 && i + 1 + length <= text.size(); ++length) {
        if (text.substr(i + 1, length) != value) continue;
        // Always the bracketed face name, also for a one-character name.
        out += u"[" + value + u"]";
        i += 1 + length;
        replaced = true;
        break;
      }
      if (replaced) break;
    }
    // No value fits: the ":" is copied and the scan moves on by one.
    if (!replaced) out += text[i++];
  }
  return out;
}

}  // namespace screens
