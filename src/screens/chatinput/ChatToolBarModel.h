#pragma once
#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

namespace screens {

// The growing input bar's rules, without widgets: how tall the text input is
// for its lines, what the Return key does and which keyboard changes are
// passed on. (The placeholder shows exactly while the input is empty.)
class ChatToolBarModel {
 public:
  static constexpr int kMinLines = 1;
  static constexpr int kMaxLines = 5;
  // The text input's one-line height (the taller frame of the newer look)
  // and the height each further line adds (the bar uses its font's).
  static constexpr double kOneLineHeight = 34;
  static constexpr double kOneLineHeightTall = 40;
  static constexpr double kLineHeight = 18;
  static constexpr double kInputTop = 6;
  // The text input's top in a bar of that height: 6 points, less when the
  // taller input would stick out of the bar's bottom (it sits in the middle).
  static double inputTop(double barHeight, double oneLineHeight) {
    return std::min(kInputTop, std::round((barHeight - oneLineHeight) / 2));
  }

  // The text input's height for that many lines of text (kept within 1 to 5).
  static double inputHeightForLines(int lines, double oneLineHeight = kOneLineHeight, double lineHeight = kLineHeight);
  // Return sends the text as typed when it holds more than spaces, tabs and
  // line breaks; it never inserts a line break (Shift+Return does, in the
  // text view).
  static bool returnSends(std::string_view text);

  // A keyboard change passed on to the bar's owner.
  struct KeyboardReport {
    double height = 0;
    double duration = 0;
    bool hidden = false;
    bool operator==(const KeyboardReport&) const = default;
  };
  // Every show is passed on with its own height; a hide only after a show
  // (whatever height that show had).
  KeyboardReport keyboardWillShow(double height, double duration);
  std::optional<KeyboardReport> keyboardWillHide(double height, double duration);
  bool keyboardShown() const { return shown_; }
  // The height of the keyboard last reported shown; 0 when none is.
  double mLastKBSizeH() const { return mLastKBSizeH_; }

 private:
  double mLastKBSizeH_ = 0;
  bool shown_ = false;
};

}  // namespace screens
