#include "screens/messages/text/FaceCodes.h"

namespace screens {

const std::array<FaceCode, 52> kFaceCodes{{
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

std::string faceReplace(std::string_view text) {
  // One left-to-right scan gives what one pass per code gives: codes never
  // overlap (each starts with "/:" and holds neither "/" nor ":" after it),
  // no code begins another, and a face name never forms a code with its
  // neighbours. The longest code that fits wins all the same.
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t at = text.find("/:", i);
    if (at == std::string_view::npos) break;
    out.append(text, i, at - i);
    const FaceCode* best = nullptr;
    for (const FaceCode& c : kFaceCodes) {
      if (text.compare(at, c.code.size(), c.code) == 0 && (!best || c.code.size() > best->code.size())) best = &c;
    }
    if (best) {
      out += best->name;
      i = at + best->code.size();
    } else {
      out += '/';
      i = at + 1;
    }
  }
  out.append(text, i, std::string_view::npos);
  return out;
}

}  // namespace screens
