/*
 * Builds the two sticker lists from one table of twelve code and file pairs, so index i in either
 * list names the same sticker.
 */
#include "screens/messages/text/AnimatedGifHelper.h"

#include <array>
#include <string_view>

namespace screens {

namespace {

struct Sticker {
  std::string_view code;
  std::string_view file;
};

constexpr std::array<Sticker, 12> kStickers{{
    {"/熊猫坐板凳", "pandabench.png"}, {"/熊猫压力", "pandastress.png"},  {"/熊猫大笑", "pandahaha.png"},
    {"/熊猫眨眼", "pandablink.png"},   {"/熊猫晕", "pandadizzy.png"},     {"/熊猫心", "pandaheart.png"},
    {"/熊猫卖萌", "pandacute.png"},    {"/熊猫顶", "pandasupport.png"},   {"/熊猫点头", "pandanod.png"},
    {"/熊猫大哭", "pandacry.png"},     {"/熊猫出汗", "pandasweat.png"},   {"/熊猫摆动", "pandashake.png"},
}};

}  // namespace

std::vector<std::string> AnimatedGifHelper::getAnimatedGifContent() {
  std::vector<std::string> out;
  // Returns a new vector on each call, always in table order; the file list below follows the same
  // order.
  for (const Sticker& s : kStickers) out.emplace_back(s.code);
  return out;
}

std::vector<std::string> AnimatedGifHelper::getAnimatedGifFileName() {
  std::vector<std::string> out;
  for (const Sticker& s : kStickers) out.emplace_back(s.file);
  return out;
}

}  // namespace screens
