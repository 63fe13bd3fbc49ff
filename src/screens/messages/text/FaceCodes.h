#pragma once
#include <array>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace screens {

// A face code ("/:" and lower-case letters) that received texts may carry,
// and the face name it stands for.
struct FaceCode {
  std::string_view code;
  std::string_view name;
};

// The 52 codes, in table order. All codes are distinct, all names are
// distinct, and no code is the beginning of another (FaceCodes.cpp checks
// it as it compiles).
inline constexpr std::array<FaceCode, 52> kFaceCodes{{
    {"/:wx", "[微笑]"},   {"/:dx", "[大笑]"},   {"/:ka", "[可爱]"},     {"/:tp", "[调皮]"},   {"/:cy", "[呲牙]"},
    {"/:hx", "[坏笑]"},   {"/:pz", "[撇嘴]"},   {"/:bx", "[不屑]"},     {"/:sq", "[生气]"},   {"/:fn", "[愤怒]"},
    {"/:wq", "[委屈]"},   {"/:ng", "[难过]"},   {"/:lb", "[泪飚]"},     {"/:tk", "[痛哭]"},   {"/:jiong", "[囧]"},
    {"/:sm", "[神马]"},   {"/:tu", "[吐]"},     {"/:heix", "[黑线]"},   {"/:han", "[汗]"},    {"/:kh", "[狂汗]"},
    {"/:wl", "[捂脸]"},   {"/:yx", "[晕眩]"},   {"/:kb", "[抠鼻]"},     {"/:ot", "[呕吐]"},   {"/:bk", "[扮酷]"},
    {"/:zj", "[再见]"},   {"/:xu", "[嘘]"},     {"/:lh", "[泪花]"},     {"/:yw", "[疑问]"},   {"/:sj", "[睡觉]"},
    {"/:se", "[色]"},     {"/:tq", "[叹气]"},   {"/:aw", "[安慰]"},     {"/:sb", "[生病]"},   {"/:bz", "[闭嘴]"},
    {"/:xies", "[斜视]"}, {"/:tx", "[偷笑]"},   {"/:xd", "[心动]"},     {"/:xs", "[心碎]"},   {"/:hua", "[花]"},
    {"/:dg", "[蛋糕]"},   {"/:lw", "[礼物]"},   {"/:ch", "[彩虹]"},     {"/:yl", "[月亮]"},   {"/:ty", "[太阳]"},
    {"/:kf", "[咖啡]"},   {"/:ws", "[握手]"},   {"/:qiang", "[强]"},    {"/:ruo", "[弱]"},    {"/:sl", "[胜利]"},
    {"/:rmb", "[人民币]"}, {"/:yy", "[音乐]"},
}};

// The face code that begins at `at` in the text, if any: found by its
// letters, in a few steps whatever the table holds.
const FaceCode* faceCodeAt(std::string_view text, std::size_t at);

// Each face code of the text in order, with the text before it: `run(text)`
// for the text up to the next code (never empty), `code(faceCode)` for the
// code. One pass over the text, each "/:" looked at once.
template <typename Run, typename Code>
void forEachFaceCode(std::string_view text, Run&& run, Code&& code) {
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const char* from = begin;  // the text not yet given
  for (const char* at = begin; end - at >= 2;) {
    at = static_cast<const char*>(std::memchr(at, '/', static_cast<std::size_t>(end - at - 1)));
    if (!at) break;
    const FaceCode* found = at[1] == ':' ? faceCodeAt(text, static_cast<std::size_t>(at - begin)) : nullptr;
    if (!found) {
      ++at;
      continue;
    }
    if (at > from) run(std::string_view(from, static_cast<std::size_t>(at - from)));
    code(*found);
    from = at = at + found->code.size();
  }
  if (from < end) run(std::string_view(from, static_cast<std::size_t>(end - from)));
}

// The text with every face code turned into its face name, for display only
// (stored and sent texts keep their codes). Nothing else changes: face
// names, sticker codes and other text starting with "/" stay as they are.
std::string faceReplace(std::string_view text);

}  // namespace screens
