/*
 * Works out the growing input's height from its clamped line count and whether Return sends. It
 * tracks the keyboard so that a hide is reported only after a show, with heights cut to whole
 * points.
 */
#include "screens/chatinput/ChatToolBarModel.h"

#include <algorithm>
#include <cmath>

#include "core/TextExtensions.h"

namespace screens {

double ChatToolBarModel::inputHeightForLines(int lines, double oneLineHeight, double lineHeight) {
  // The line count is clamped to 1..5 first. With the defaults, 3 lines give 34 + 2×18 = 70, and 9
  // lines count as 5: 34 + 4×18 = 106.
  return oneLineHeight + (std::clamp(lines, kMinLines, kMaxLines) - 1) * lineHeight;
}

bool ChatToolBarModel::returnSends(std::string_view text) { return !core::isBlank(text); }

ChatToolBarModel::KeyboardReport ChatToolBarModel::keyboardWillShow(double height, double duration) {
  const double whole = std::trunc(height);
  mLastKBSizeH_ = whole;
  shown_ = true;
  return {whole, duration, false};
}

std::optional<ChatToolBarModel::KeyboardReport> ChatToolBarModel::keyboardWillHide(double height, double duration) {
  // A keyboard of no height still counts as shown: the desktop reports one.
  if (!shown_) return std::nullopt;
  shown_ = false;
  mLastKBSizeH_ = 0;
  return KeyboardReport{std::trunc(height), duration, true};
}

}  // namespace screens
